#pragma once

#include <QString>
#include <QVariant>
#include <functional>

namespace tk::report {

// Looks up one name of a text: a field, Line, Page, TotalPages or Sum:name. Throws for an unknown name.
using NameResolver = std::function<QVariant(const QString& name)>;

// Replaces every [expression] of a text by its value in the format. An expression is one name or
// names joined by "+", whose values are added. Values are never read as expressions again. When the
// text is one expression and nothing else, its value goes to `single` unless that is null.
QString expandText(const QString& text, const QString& format, const QString& currencySymbol,
                   const NameResolver& resolve, QVariant* single = nullptr);

// Whether a text refers to the page number or the page count, which are known only after layout.
bool refersToPages(const QString& text);

} // namespace tk::report
