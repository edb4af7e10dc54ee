// The work-order report's RTF opened by the office suite's word processor and printed to PDF: what
// the pages show there (pictures, rules, boxes, fills, check boxes, a long memo) and how soon a
// report of more than a thousand pages opens.
#include "client/reports/tests/orderreportfixture.h"

#include "platform/report/exports/exporter.h"
#include "platform/report/pagepainter.h"
#include "platform/testsupport/readers.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

using tk::client::Tdtm_relats;
using tk::report::ExportFormat;
using tk::report::PreparedReport;
using namespace tk::testing;

namespace {

// 7,000 characters of numbered words, ending in words of their own: as much as a page holds.
QString longMemo()
{
    QStringList words;
    for (int i = 0; words.join(' ').size() < 6960; ++i)
        words << QStringLiteral("m%1").arg(i);
    return words.join(' ') + QStringLiteral(" and these are the closing words");
}

QString squeezed(QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); }

QByteArray logoPng()
{
    QImage logo(72, 28, QImage::Format_RGB32);
    logo.fill(QColor(200, 30, 30));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    return png;
}

// The longest run of dark pixels along row (or column) `l` of a picture.
int darkRun(const QImage& page, int l, bool horizontal)
{
    const int length = horizontal ? page.width() : page.height();
    int longest = 0, run = 0;
    for (int i = 0; i < length; ++i) {
        run = qGray(horizontal ? page.pixel(i, l) : page.pixel(l, i)) < 160 ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

int longestDarkRun(const QImage& page, bool horizontal)
{
    int longest = 0;
    for (int l = 0; l < (horizontal ? page.height() : page.width()); ++l)
        longest = std::max(longest, darkRun(page, l, horizontal));
    return longest;
}

// Where lines at least `length` mm long run across a page drawn at `dpi`: mm from the top, a thick
// or double line once.
QList<double> longLines(const QImage& page, double dpi, double length)
{
    const double pxPerMm = dpi / 25.4;
    QList<double> at;
    for (int y = 0; y < page.height(); ++y)
        if (darkRun(page, y, true) >= length * pxPerMm && (at.isEmpty() || y / pxPerMm - at.back() > 1.5))
            at << y / pxPerMm;
    return at;
}

bool hasColour(const QImage& page, const QColor& colour)
{
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor px = page.pixelColor(x, y);
            if (std::abs(px.red() - colour.red()) <= 6 && std::abs(px.green() - colour.green()) <= 6
                && std::abs(px.blue() - colour.blue()) <= 6)
                return true;
        }
    return false;
}

class RtfReadBack : public OrderReportFixture
{
protected:
    QTemporaryDir out;

    PreparedReport allOrders()
    {
        Tdtm_relats::Reselect(relats->cds_r_taskarions(), [&] { relats->Imprimir_ordens_todas(); });
        return relats->PrepareOrderReport();
    }

    QString rtfOf(const PreparedReport& report)
    {
        const QString rtf = out.filePath(QStringLiteral("orders.rtf"));
        EXPECT_TRUE(tk::report::exportReport(report, ExportFormat::Rtf, rtf));
        return rtf;
    }
};

// Order 1 is scheduled and its service charged by the hour, order 2 neither; the company has a
// logo and order 1's item a memo of 7,000 characters.
TEST_F(RtfReadBack, PagesShowTheLogoRulesBoxesFillsTicksAndTheWholeMemo)
{
    TK_NEED_PROGRAM("soffice");
    TK_NEED_PROGRAM("pdfimages");
    TK_NEED_PROGRAM("pdftoppm");
    exec(QStringLiteral("insert into corporate (c_codemp, c_empresa, c_details, c_logo, c_ativa) values "
                        "(1, 'Acme Repairs', 'Main street 1', x'%1', true)")
             .arg(QString::fromLatin1(logoPng().toHex())));
    for (int order : {1, 2}) {
        addOrder(order);
        addItem(order, 1);
        addService(order, 1, 1, 5, 2, 10, order == 1);
    }
    exec("update taskarions set c_agendado = true where c_codwork = 1");
    const QString memo = longMemo();
    exec(QStringLiteral("update items set c_information = '%1' where c_codorder = 1").arg(memo));

    const PreparedReport report = allOrders();
    const QString pdf = officeConvert(rtfOf(report), "pdf", out.path());
    ASSERT_FALSE(pdf.isEmpty()) << "the word processor could not read the file";

    EXPECT_GE(pdfImageCount(pdf), 1) << "the company logo";

    const QString text = pdfText(pdf);
    EXPECT_TRUE(squeezed(text).contains(squeezed(memo))) << "the memo is cut:\n" << text.toStdString();
    const QString ticked = QString(QChar(0x2611)), empty = QString(QChar(0x2610));
    for (const auto& [box, caption] : {std::pair{ticked, "Scheduled"}, std::pair{empty, "Scheduled"},
                                       std::pair{ticked, "Hourly Service:"}, std::pair{empty, "Hourly Service:"}})
        EXPECT_TRUE(text.contains(
            QRegularExpression(QRegularExpression::escape(box) + "\\s*" + QRegularExpression::escape(caption))))
            << (box == ticked ? "ticked " : "empty ") << caption << "\n"
            << text.toStdString();

    // The first page: the rules and the edges of the boxes where the preview draws them, the boxes' sides
    // and fills.
    const QImage page(pdfPagePicture(pdf, 1, 100));
    ASSERT_FALSE(page.isNull());
    const QList<double> lines = longLines(page, 100, 100);
    const QList<double> previewLines = longLines(tk::report::pageImage(report.pages[0], 100), 100, 100);
    ASSERT_GE(previewLines.size(), 3) << "rules and box edges across the preview's page";
    for (const double y : previewLines)
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](double shown) { return std::abs(shown - y) <= 1.5; }))
            << "the preview's line " << y << " mm from the top is not near any of the word processor's: "
            << QStringList([&] {
                   QStringList mm;
                   for (const double l : lines)
                       mm << QString::number(l, 'f', 1);
                   return mm;
               }())
                   .join(' ')
                   .toStdString();
    EXPECT_GE(longestDarkRun(page, false), 15 * 100 / 25.4) << "a box's side";
    EXPECT_TRUE(hasColour(page, QColor(255, 255, 225))) << "the order's heading box is filled";
    EXPECT_TRUE(hasColour(page, QColor(192, 220, 192))) << "the description is on pale green";
}

// A work-order report of more than 1,261 pages, each page with boxes, fills, rules and check boxes,
// opens in the word processor within a minute (it took more than a quarter of an hour when each
// text was a frame placed on its page).
TEST_F(RtfReadBack, AReportOfThousandsOfPagesOpensWithinAMinute)
{
    TK_NEED_PROGRAM("soffice");
    constexpr int kOrders = 1100;
    const QString numbers =
        QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) ").arg(kOrders);
    exec(numbers
         + "insert into taskarions (c_codwork, c_datareg, c_codcli, c_shortdescription, c_status, c_prioridade, "
           "c_agendado, c_excluido) select i, '2024-03-05 08:00:00.000', 9, 'Order ' || i, 1, 1, i % 2, false from n");
    exec(numbers
         + "insert into items (c_codorder, c_seqitem, c_description, c_information, c_status, c_excluido) "
           "select i, 1, 'Item ' || i, 'Replace the pump seal and test the pressure of line ' || i, 1, false from n");
    exec("insert into serviceslist (c_codservice, c_descricao, c_valorcobrado, c_cobradoporhora, c_excluido) "
         "values (5, 'Repair', 10, true, false)");
    exec(numbers
         + "insert into workservices (c_codorder, c_seqitem, c_seqservice, c_codtaxaservico, c_horascobradas, "
           "c_horasnaocobradas, c_excluido) select i, 1, 1, 5, 3, 1, false from n");
    exec(numbers
         + "insert into suplies (c_codorder, c_seqitem, c_seqsuplie, c_codsuplie, c_qtde, c_preco, c_desc, "
           "c_excluido) select i, 1, 1, 7, 2, 2.5, 'Seal', false from n");

    const PreparedReport report = allOrders();
    ASSERT_GE(report.pageCount(), 1261);
    const QString rtf = rtfOf(report);

    const QString pdf = officeConvertWithin(60000, rtf, "pdf", out.path());
    ASSERT_FALSE(pdf.isEmpty()) << "the word processor did not open the " << report.pageCount()
                                << "-page file within a minute";
    EXPECT_EQ(pdfInfo(pdf).value("Pages"), QString::number(report.pageCount()));
    const QStringList pages = pdfText(pdf).split('\f');
    ASSERT_GE(pages.size(), report.pageCount());
    EXPECT_TRUE(pages[report.pageCount() - 1].contains(QStringLiteral("Work order Summary:")));
}

} // namespace
