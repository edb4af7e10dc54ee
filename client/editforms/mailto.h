#pragma once

#include <QUrl>
#include <optional>

namespace tk::client {

// The mailto: link of one e-mail address: none for an address that holds blanks, '?', '&', '%', a
// second address or anything else that would add a recipient, a header or a body to the link.
std::optional<QUrl> mailtoUrl(const QString& address);

// The refusal shown for an address mailtoUrl does not take.
QString badAddressMessage(const QString& address);

} // namespace tk::client
