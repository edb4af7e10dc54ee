#pragma once

#include <QString>

namespace tk::server {

// Upper-cases the letters a to z only, as the server compares names; every other character stays.
QString upperAscii(const QString& text);

} // namespace tk::server
