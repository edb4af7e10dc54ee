#include "client/editforms/mailto.h"

#include <QRegularExpression>

namespace tk::client {

std::optional<QUrl> mailtoUrl(const QString& address)
{
    // One local part and one domain, of characters that a link carries as they are.
    static const QRegularExpression single(QStringLiteral("^[A-Za-z0-9.!#$'*+/=^_`{|}~-]+@[A-Za-z0-9.-]+$"));
    if (!single.match(address).hasMatch())
        return std::nullopt;
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(address);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

QString badAddressMessage(const QString& address)
{
    return QStringLiteral("\"%1\" is not one e-mail address: write a single address, without blanks, '?' or '&'.")
        .arg(address);
}

} // namespace tk::client
