#include "platform/export/exporterror.h"
#include "platform/export/exporttarget.h"
#include "platform/export/sheetwriters.h"
#include "platform/export/utf8text.h"

#include <QFile>
#include <vector>
#include <xlsxwriter.h>

namespace tk::exporting {

namespace {

constexpr qsizetype kMaxCellChars = 32767;
constexpr size_t kMaxPageBreaks = 1000;

// Closing writes the file; a workbook dropped on an error is closed too, and its file discarded
// with the target's temporary file.
struct WorkbookCloser
{
    void operator()(lxw_workbook* workbook) const { workbook_close(workbook); }
};
using Workbook = std::unique_ptr<lxw_workbook, WorkbookCloser>;

// The first count characters of text, a surrogate pair counting as one.
QStringView firstCharacters(QStringView text, qsizetype count)
{
    qsizetype i = 0;
    for (qsizetype seen = 0; i < text.size() && seen < count; ++seen)
        i += (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
    return text.first(i);
}

// An Excel workbook of one worksheet, written by libxlsxwriter. Texts go in as strings, which a
// reader never takes for a formula; a text longer than a cell holds (32,767 characters) is cut to
// that length, and the control characters XML cannot hold are dropped.
class XlsxWriter final : public SheetWriter
{
public:
    XlsxWriter(const ExportTarget& target, const SheetShape& shape)
        : m_target(target)
    {
        if (shape.rows > LXW_ROW_MAX || shape.columns > LXW_COL_MAX)
            throw target.failure(QStringLiteral("there are more rows or columns than a worksheet holds"));
        const QByteArray path = QFile::encodeName(target.temporaryPath());
        m_workbook.reset(workbook_new(path.constData()));
        if (!m_workbook)
            throw target.failure(QStringLiteral("the workbook could not be created"));
        m_sheet = workbook_add_worksheet(m_workbook.get(), nullptr);
        if (!m_sheet)
            throw target.failure(QStringLiteral("the worksheet could not be created"));
    }

    void text(int row, int column, QStringView text) override
    {
        if (text.isEmpty())
            return;
        m_utf8.resize(0);
        appendUtf8(m_utf8, text.size() > kMaxCellChars ? firstCharacters(text, kMaxCellChars) : text,
                   xmlCharacterReplacements());
        check(worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(column), m_utf8.constData(), nullptr));
    }

    void number(int row, int column, double value, QStringView) override
    {
        check(worksheet_write_number(m_sheet, lxw_row_t(row), lxw_col_t(column), value, nullptr));
    }

    void pageBreakBefore(int row) override
    {
        if (row > 0 && m_breaks.size() < kMaxPageBreaks)
            m_breaks.push_back(lxw_row_t(row));
    }

    void finish() override
    {
        if (!m_breaks.empty()) {
            m_breaks.push_back(0); // the list ends with a zero
            check(worksheet_set_h_pagebreaks(m_sheet, m_breaks.data()));
        }
        check(workbook_close(m_workbook.release()));
    }

private:
    void check(lxw_error error) const
    {
        if (error != LXW_NO_ERROR)
            throw m_target.failure(QString::fromUtf8(lxw_strerror(error)));
    }

    const ExportTarget& m_target;
    Workbook m_workbook;
    lxw_worksheet* m_sheet = nullptr;
    QByteArray m_utf8;
    std::vector<lxw_row_t> m_breaks;
};

} // namespace

std::unique_ptr<SheetWriter> xlsxWriter(const ExportTarget& target, const SheetShape& shape)
{
    return std::make_unique<XlsxWriter>(target, shape);
}

} // namespace tk::exporting
