/*
 * Turns how the program shows values into Excel number-format codes, and a paper size in mm into
 * Excel's paper code. Dates go through the shared format parts, and numbers are assembled from
 * their decimals, grouping and symbol.
 */
#include "platform/export/xlsxformats.h"

#include "platform/values/displayformat.h"

#include <cmath>

namespace tk::exporting {

QByteArray excelDateFormat(const QString& format)
{
    using values::FormatPart;
    QString out;
    for (const FormatPart& part : values::formatParts(values::fullNumberFormat(format))) {
        switch (part.kind) {
        // Each field is written in its two-digit or full form.
        case FormatPart::Day: out += QStringLiteral("dd"); break;
        case FormatPart::Month: out += QStringLiteral("mm"); break;
        case FormatPart::Year: out += part.text.size() == 2 ? QStringLiteral("yy") : QStringLiteral("yyyy"); break;
        case FormatPart::Hour: out += QStringLiteral("hh"); break;
        // Month and minute both give "mm": Excel takes mm after hh or before ss as minutes.
        case FormatPart::Minute: out += QStringLiteral("mm"); break;
        case FormatPart::Second: out += QStringLiteral("ss"); break;
        case FormatPart::Millisecond: out += QStringLiteral("000"); break;
        case FormatPart::AmPm: out += QStringLiteral("AM/PM"); break;
        case FormatPart::Name: break;
        // A blank stays bare and any other character is escaped; "dd/MM/yyyy" becomes
        // "dd\/mm\/yyyy". A Name part writes nothing.
        case FormatPart::Literal:
            // Every character as itself: a "/" unescaped would be the reader's own date separator.
            for (const QChar c : part.text)
                out += c == u' ' ? QString(c) : QStringLiteral("\\") + c;
            break;
        }
    }
    return out.toUtf8();
}

QByteArray excelNumberFormat(const values::ShownValue& value)
{
    using Kind = values::ShownValue::Kind;
    switch (value.kind) {
    case Kind::Date: return excelDateFormat(values::shortDateFormat());
    case Kind::Time: return excelDateFormat(values::shortTimeFormat());
    case Kind::DateTime: return excelDateFormat(values::shortDateTimeFormat());
    case Kind::None:
    case Kind::Number: break;
    }
    // Excel's General is used only when no decimals are fixed, there is no grouping and there is
    // no symbol.
    if (value.decimals < 0 && !value.grouped && value.currency.isEmpty())
        return {};
    // For example, 2 decimals, grouped, with "$" gives "#,##0" then ".00", then "\"$\"#,##0.00".
    // With 0 decimals no point is added.
    QByteArray format = value.grouped ? "#,##0" : "0";
    if (value.decimals > 0)
        format += '.' + QByteArray(value.decimals, '0');
    if (!value.currency.isEmpty())
        format = '"' + QString(value.currency).remove(u'"').toUtf8() + '"' + format;
    return format;
}

int excelPaperCode(const QSizeF& paper)
{
    struct Paper
    {
        int code;
        double shorter, longer;
    };
    static constexpr Paper kPapers[] = {
        {1, 215.9, 279.4}, {5, 215.9, 355.6}, {8, 297, 420}, {9, 210, 297}, {11, 148, 210}};
    // The orientation is ignored: 297×210 and 210×297 both match the 210/297 entry. Each side may
    // be up to 2 mm off, and no match gives 0.
    const double shorter = std::min(paper.width(), paper.height());
    const double longer = std::max(paper.width(), paper.height());
    for (const Paper& p : kPapers)
        if (std::abs(p.shorter - shorter) < 2 && std::abs(p.longer - longer) < 2)
            return p.code;
    return 0;
}

} // namespace tk::exporting
