#include "platform/export/exporterror.h"
#include "platform/export/exporttarget.h"
#include "platform/export/sheetwriters.h"
#include "platform/export/utf8text.h"
#include "platform/export/xlsxformats.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>
#include <xlsxwriter.h>

namespace tk::exporting {

namespace {

constexpr qsizetype kMaxCellChars = 32767;
// A worksheet holds about a thousand page breaks (libxlsxwriter 1,023, Excel 1,026): the pages
// beyond go on to further worksheets of as many pages each.
constexpr size_t kPagesPerSheet = 1000;
// Around the printed cells; a report's own margins lie within its columns and rows.
constexpr double kMarginMm = 5;
constexpr double kMmPerInch = 25.4;
constexpr double kMaxRowPoints = 409;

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

// An Excel workbook written by libxlsxwriter. Texts go in as strings, which a reader never takes
// for a formula; a text longer than a cell holds (32,767 characters) is cut to that length, and the
// control characters XML cannot hold are dropped. Given the paper and the sizes of its columns and
// rows, a worksheet prints every page between its page breaks on one sheet of that paper.
class XlsxWriter final : public SheetWriter
{
public:
    XlsxWriter(const ExportTarget& target, const SheetShape& shape)
        : m_target(target)
        , m_shape(shape)
    {
        if (shape.rows > LXW_ROW_MAX || shape.columns > LXW_COL_MAX)
            throw target.failure(QStringLiteral("there are more rows or columns than a worksheet holds"));
        const QByteArray path = QFile::encodeName(target.temporaryPath());
        m_workbook.reset(workbook_new(path.constData()));
        if (!m_workbook)
            throw target.failure(QStringLiteral("the workbook could not be created"));
        addSheet(0);
    }

    void text(int row, int column, QStringView text) override
    {
        if (text.isEmpty())
            return blank(row, column);
        m_utf8.resize(0);
        appendUtf8(m_utf8, text.size() > kMaxCellChars ? firstCharacters(text, kMaxCellChars) : text,
                   xmlCharacterReplacements());
        const auto [sheet, at] = place(row);
        lxw_format* f = format({});
        span(sheet, at, column, f);
        check(worksheet_write_string(sheet, at, lxw_col_t(column), m_utf8.constData(), f));
    }

    // A date before 1 March 1900 is written as its text: Excel counts its days wrongly before that.
    void number(int row, int column, const values::ShownValue& value, QStringView shown) override
    {
        if (value.isDate() && value.kind != values::ShownValue::Kind::Time && value.value < 61)
            return text(row, column, shown);
        const auto [sheet, at] = place(row);
        lxw_format* f = format(excelNumberFormat(value));
        span(sheet, at, column, f);
        check(worksheet_write_number(sheet, at, lxw_col_t(column), value.value, f));
    }

    void pageBreakBefore(int row) override
    {
        if (row <= 0)
            return;
        if (m_sheets.back().breaks.size() + 1 >= kPagesPerSheet)
            addSheet(row);
        else
            m_sheets.back().breaks.push_back(lxw_row_t(row - m_sheets.back().firstRow));
    }

    void setLook(const CellLook& look) override { m_look = look; }

    void blank(int row, int column) override
    {
        if (!m_look.fill)
            return;
        const auto [sheet, at] = place(row);
        check(worksheet_write_blank(sheet, at, lxw_col_t(column), format({})));
    }

    void finish() override
    {
        for (size_t i = 0; i < m_sheets.size(); ++i) {
            Sheet& s = m_sheets[i];
            const int end = i + 1 < m_sheets.size() ? m_sheets[i + 1].firstRow : m_shape.rows;
            setUpPrinting(s, end);
            if (!s.breaks.empty()) {
                s.breaks.push_back(0); // the list ends with a zero
                check(worksheet_set_h_pagebreaks(s.sheet, s.breaks.data()));
            }
        }
        check(workbook_close(m_workbook.release()));
    }

private:
    struct Sheet
    {
        lxw_worksheet* sheet = nullptr;
        int firstRow = 0; // of the whole table
        std::vector<lxw_row_t> breaks; // rows of this worksheet
    };

    void check(lxw_error error) const
    {
        if (error != LXW_NO_ERROR)
            throw m_target.failure(QString::fromUtf8(lxw_strerror(error)));
    }

    void addSheet(int firstRow)
    {
        lxw_worksheet* sheet = workbook_add_worksheet(m_workbook.get(), nullptr);
        if (!sheet)
            throw m_target.failure(QStringLiteral("the worksheet could not be created"));
        m_sheets.push_back({sheet, firstRow, {}});
    }

    // The worksheet that holds a row of the table, and the row there.
    std::pair<lxw_worksheet*, lxw_row_t> place(int row) const
    {
        auto it = std::upper_bound(m_sheets.begin(), m_sheets.end(), row,
                                   [](int r, const Sheet& s) { return r < s.firstRow; });
        --it;
        return {it->sheet, lxw_row_t(row - it->firstRow)};
    }

    // A cell that covers the empty cells right of it, as its text does on the page: a number or date
    // never runs over into them as a text does.
    void span(lxw_worksheet* sheet, lxw_row_t at, int column, lxw_format* f)
    {
        if (m_look.columns > 1)
            check(
                worksheet_merge_range(sheet, at, lxw_col_t(column), at, lxw_col_t(column + m_look.columns - 1), "", f));
    }

    // One format per look and number format, shared by every cell that has them; none for a cell
    // that has neither.
    lxw_format* format(const QByteArray& numberFormat)
    {
        const CellLook& look = m_look;
        if (numberFormat.isEmpty() && !look.fill && look.font.isEmpty() && !look.bold && !look.align)
            return nullptr;
        const int align = look.align ? int(*look.align & Qt::AlignHorizontal_Mask) : -1;
        const FormatKey key{numberFormat.toStdString(),
                            look.fill ? qint64(*look.fill) : -1,
                            look.font.toStdString(),
                            qRound(look.pointSize * 2),
                            look.bold,
                            align};
        lxw_format*& f = m_formats[key];
        if (!f) {
            f = workbook_add_format(m_workbook.get());
            if (!numberFormat.isEmpty())
                format_set_num_format(f, numberFormat.constData());
            if (look.fill) {
                format_set_pattern(f, LXW_PATTERN_SOLID);
                format_set_bg_color(f, lxw_color_t(*look.fill));
            }
            if (!look.font.isEmpty()) {
                format_set_font_name(f, look.font.toUtf8().constData());
                if (look.pointSize > 0)
                    format_set_font_size(f, look.pointSize);
            }
            if (look.bold)
                format_set_bold(f);
            if (look.align) {
                format_set_align(f,
                                 (align & Qt::AlignRight)         ? LXW_ALIGN_RIGHT
                                     : (align & Qt::AlignHCenter) ? LXW_ALIGN_CENTER
                                                                  : LXW_ALIGN_LEFT);
                format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
            }
        }
        return f;
    }

    // The most a reader may make of a column of that width in mm. Its width is stored in characters
    // of the workbook's default font with a padding, which a reader that lacks that font measures in
    // one of its own: up to 2.5 mm a character for the wide fonts it falls back to.
    static double readerWidth(double mm)
    {
        const double pixels = mm / kMmPerInch * 96;
        const double characters = pixels <= 12 ? pixels / 12 : (pixels - 5) / 7;
        return std::max(mm, (characters + 0.72) * 2.5);
    }

    // The paper, the widths and heights of the cells, and a scale that brings the widest row of
    // pages and the tallest page within the paper's margins, so that no page is printed on two.
    void setUpPrinting(const Sheet& s, int endRow)
    {
        const auto& widths = m_shape.columnWidths;
        const auto& heights = m_shape.rowHeights;
        for (size_t c = 0; c < widths.size(); ++c)
            check(worksheet_set_column_pixels(s.sheet, lxw_col_t(c), lxw_col_t(c),
                                              uint32_t(std::lround(widths[c] / kMmPerInch * 96)), nullptr));
        double tallest = 0, page = 0;
        size_t nextBreak = 0;
        for (int r = s.firstRow; r < endRow && r < int(heights.size()); ++r) {
            const lxw_row_t at = lxw_row_t(r - s.firstRow);
            if (nextBreak < s.breaks.size() && s.breaks[nextBreak] == at) {
                ++nextBreak;
                page = 0;
            }
            page += heights[size_t(r)];
            tallest = std::max(tallest, page);
            check(
                worksheet_set_row(s.sheet, at, std::min(kMaxRowPoints, heights[size_t(r)] / kMmPerInch * 72), nullptr));
        }
        if (m_shape.paper.isEmpty())
            return;
        const QSizeF paper = m_shape.paper;
        if (paper.width() > paper.height())
            worksheet_set_landscape(s.sheet);
        else
            worksheet_set_portrait(s.sheet);
        worksheet_set_paper(s.sheet, uint8_t(excelPaperCode(paper)));
        const double margin = kMarginMm / kMmPerInch;
        worksheet_set_margins(s.sheet, margin, margin, margin, margin);
        double wide = 0;
        for (double w : widths)
            wide += readerWidth(w);
        double scale = 1;
        if (wide > 0)
            scale = std::min(scale, (paper.width() - 2 * kMarginMm) / wide);
        if (tallest > 0)
            scale = std::min(scale, (paper.height() - 2 * kMarginMm) / tallest);
        worksheet_set_print_scale(s.sheet, uint16_t(std::clamp(int(scale * 100), 10, 100)));
    }

    const ExportTarget& m_target;
    SheetShape m_shape;
    Workbook m_workbook;
    std::vector<Sheet> m_sheets;
    QByteArray m_utf8;
    CellLook m_look;
    using FormatKey = std::tuple<std::string, qint64, std::string, int, bool, int>;
    std::map<FormatKey, lxw_format*> m_formats;
};

} // namespace

std::unique_ptr<SheetWriter> xlsxWriter(const ExportTarget& target, const SheetShape& shape)
{
    return std::make_unique<XlsxWriter>(target, shape);
}

} // namespace tk::exporting
