#include "platform/export/xlsxwriter.h"

#include "platform/export/exporterror.h"
#include "platform/export/exporttable.h"
#include "platform/export/exporttarget.h"
#include "platform/export/utf8text.h"

#include <QFile>
#include <QLocale>
#include <cmath>
#include <memory>
#include <optional>
#include <xlsxwriter.h>

namespace tk::exporting {

namespace {

constexpr qsizetype kMaxCellChars = 32767;

// Closing writes the file; a workbook dropped on an error is closed too, and its file discarded
// with the target's temporary file.
struct WorkbookCloser
{
    void operator()(lxw_workbook* workbook) const { workbook_close(workbook); }
};
using Workbook = std::unique_ptr<lxw_workbook, WorkbookCloser>;

bool isNumberType(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float: return true;
    default: return false;
    }
}

// A number only where the grid shows the stored number: a look-up shows a name for its code and
// stays text.
std::optional<double> numberOf(const Cell& cell)
{
    if (!isNumberType(cell.value))
        return std::nullopt;
    bool shown = false;
    QLocale::c().toDouble(cell.text, &shown);
    const double value = cell.value.toDouble();
    if (!shown || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The first count characters of text, a surrogate pair counting as one.
QStringView firstCharacters(QStringView text, qsizetype count)
{
    qsizetype i = 0;
    for (qsizetype seen = 0; i < text.size() && seen < count; ++seen)
        i += (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
    return text.first(i);
}

class SheetWriter
{
public:
    SheetWriter(lxw_worksheet* sheet, const ExportTarget& target)
        : m_sheet(sheet)
        , m_target(target)
    {
    }

    void write(lxw_row_t row, lxw_col_t column, const Cell& cell)
    {
        if (const auto number = numberOf(cell))
            check(worksheet_write_number(m_sheet, row, column, *number, nullptr));
        else if (!cell.text.isEmpty())
            writeString(row, column, cell.text);
    }

    void writeString(lxw_row_t row, lxw_col_t column, QStringView text)
    {
        m_utf8.resize(0);
        appendUtf8(m_utf8, text.size() > kMaxCellChars ? firstCharacters(text, kMaxCellChars) : text,
                   xmlCharacterReplacements());
        check(worksheet_write_string(m_sheet, row, column, m_utf8.constData(), nullptr));
    }

private:
    void check(lxw_error error) const
    {
        if (error != LXW_NO_ERROR)
            throw ExportError(m_target.failure(QString::fromUtf8(lxw_strerror(error))));
    }

    lxw_worksheet* m_sheet;
    const ExportTarget& m_target;
    QByteArray m_utf8;
};

} // namespace

void writeXlsx(const Table& table, const ExportTarget& target)
{
    if (table.rows.size() >= LXW_ROW_MAX || table.columns.size() > LXW_COL_MAX)
        throw ExportError(target.failure(QStringLiteral("the grid holds more rows or columns than a worksheet")));

    const QByteArray path = QFile::encodeName(target.temporaryPath());
    Workbook workbook(workbook_new(path.constData()));
    if (!workbook)
        throw ExportError(target.failure(QStringLiteral("the workbook could not be created")));
    lxw_worksheet* sheet = workbook_add_worksheet(workbook.get(), nullptr);
    if (!sheet)
        throw ExportError(target.failure(QStringLiteral("the worksheet could not be created")));

    SheetWriter writer(sheet, target);
    for (qsizetype c = 0; c < table.columns.size(); ++c)
        writer.writeString(0, lxw_col_t(c), table.columns[c].caption);
    for (qsizetype r = 0; r < table.rows.size(); ++r) {
        const QList<Cell>& row = table.rows[r];
        for (qsizetype c = 0; c < row.size() && c < table.columns.size(); ++c)
            writer.write(lxw_row_t(r + 1), lxw_col_t(c), row[c]);
    }

    const lxw_error closed = workbook_close(workbook.release());
    if (closed != LXW_NO_ERROR)
        throw ExportError(target.failure(QString::fromUtf8(lxw_strerror(closed))));
}

} // namespace tk::exporting
