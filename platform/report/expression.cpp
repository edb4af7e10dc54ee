/*
 * Expands bracketed expressions in report texts. expandText walks the text left to right, copies
 * what lies between brackets, hands each bracket's contents to evaluate, and appends the formatted
 * value. evaluate resolves one name directly or adds up several names joined by '+'. refersToPages
 * is a separate regular-expression test for Page or TotalPages inside brackets.
 */
#include "platform/report/expression.h"
#include "platform/report/reporterror.h"
#include "platform/report/valueformat.h"

#include <QRegularExpression>

namespace tk::report {

namespace {

QVariant evaluate(const QString& expression, const NameResolver& resolve)
{
    // A single term is returned exactly as resolved, so texts and dates pass through; only with
    // two or more terms are values read as numbers, a null counting as 0 (A=2, B null: "[A+B]"
    // gives 2).
    const QStringList terms = expression.split(QLatin1Char('+'));
    if (terms.size() == 1)
        return resolve(expression.trimmed());
    double total = 0;
    for (const QString& term : terms) {
        bool ok = false;
        const QVariant v = resolve(term.trimmed());
        const double d = v.isNull() ? 0 : v.toDouble(&ok);
        if (!v.isNull() && !ok)
            throw ReportError(QStringLiteral("'%1' is not a number in [%2]").arg(term.trimmed(), expression));
        total += d;
    }
    return total;
}

} // namespace

QString expandText(const QString& text, const QString& format, const QString& currencySymbol,
                   const NameResolver& resolve, QVariant* single)
{
    QString out;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('['), pos);
        if (open < 0) {
            out += text.mid(pos);
            break;
        }
        const qsizetype close = text.indexOf(QLatin1Char(']'), open + 1);
        if (close < 0)
            throw ReportError(QStringLiteral("Missing ']' in report text \"%1\"").arg(text));
        out += text.mid(pos, open - pos);
        const QVariant value = evaluate(text.mid(open + 1, close - open - 1), resolve);
        // Only a bracket spanning the whole text, such as "[Total]", fills single; "Sum: [Total]"
        // does not.
        if (single && open == 0 && close == text.size() - 1)
            *single = value;
        out += formatValue(value, format, currencySymbol);
        pos = close + 1;
    }
    return out;
}

bool refersToPages(const QString& text)
{
    static const QRegularExpression pages(QStringLiteral("\\[[^\\]]*\\b(Page|TotalPages)\\b[^\\]]*\\]"),
                                          QRegularExpression::CaseInsensitiveOption);
    return text.contains(pages);
}

} // namespace tk::report
