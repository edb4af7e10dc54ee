/*
 * Shows a prepared report one page at a time in a dialog with a toolbar, a page outline and a
 * scrolled PageView, and drives printing, saving, opening and export from it. The constructor
 * builds the widgets and hands the report to loadReport, which every later open also goes through:
 * it replaces m_report, makes a new printer, refills the outline and shows the first page.
 * showPage, zoomTo and zoomToPageWidth share m_page and m_fitWidth; while m_fitWidth is set, each
 * page change and each resize of the scroll viewport recomputes the zoom. File and printer choices
 * and error messages go through m_seams when a seam is set, and through the stock Qt dialogs
 * otherwise.
 */
#include "platform/report/widgets/previewdialog.h"
#include "platform/report/pagepainter.h"
#include "platform/report/preparedfile.h"
#include "platform/report/reporterror.h"
#include "platform/report/widgets/pageview.h"

#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace tk::report {

PreviewDialog::PreviewDialog(PreparedReport report, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Preview"));
    auto* layout = new QVBoxLayout(this);
    buildToolBar();
    // The toolbar is the one QToolBar that buildToolBar just made, so findChild finds it; it must
    // exist, with m_find and m_pageLabel, before loadReport below uses them.
    layout->setMenuBar(findChild<QToolBar*>());
    auto* splitter = new QSplitter(this);
    m_outline = new QTreeWidget(splitter);
    m_outline->setHeaderHidden(true);
    m_scroll = new QScrollArea(splitter);
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    // Always there, so that fitting the page to the width never shows or hides it and fits again.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Resize events of the viewport reach eventFilter, which keeps a page-width zoom fitted.
    m_scroll->viewport()->installEventFilter(this);
    m_view = new PageView;
    m_scroll->setWidget(m_view);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter);
    // Both activation and a single click jump to the page stored in the item's UserRole, which
    // fillOutline sets on page nodes and group nodes alike.
    connect(m_outline, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { showPage(item->data(0, Qt::UserRole).toInt()); });
    connect(m_outline, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { showPage(item->data(0, Qt::UserRole).toInt()); });
    resize(900, 700);
    loadReport(std::move(report));
    // This is checked after loadReport, since the maximised flag comes from the loaded report's
    // preview settings.
    if (m_report.preview.maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

PreviewDialog::~PreviewDialog() = default;

void PreviewDialog::buildToolBar()
{
    auto* bar = new QToolBar(this);
    bar->addAction(tr("Print"), this, &PreviewDialog::print);
    bar->addAction(tr("Open"), this, &PreviewDialog::openPrepared);
    bar->addAction(tr("Save"), this, &PreviewDialog::savePrepared);
    m_exportMenu = new QMenu(tr("Export"), bar);
    std::vector<ExportFormat> all;
    for (const ExportFormatInfo& info : exportFormats())
        all.push_back(info.format);
    // The menu starts with every known format, in the order exportFormats lists them.
    setExportFormats(all);
    auto* exportButton = new QToolButton(bar);
    exportButton->setText(tr("Export"));
    exportButton->setMenu(m_exportMenu);
    exportButton->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(exportButton);
    bar->addAction(tr("Page setup"), this, [this] {
        // The set-up dialog edits m_printer in place; a newly loaded report gets a new printer, so
        // these settings do not carry over to it.
        if (m_seams.setUpPage)
            m_seams.setUpPage(*m_printer);
        else
            QPageSetupDialog(m_printer.get(), this).exec();
    });
    bar->addSeparator();
    bar->addAction(tr("100 %"), this, [this] { zoomTo(1.0); });
    bar->addAction(tr("Page width"), this, &PreviewDialog::zoomToPageWidth);
    // Each zoom step multiplies or divides the current zoom by 1.25 and, through zoomTo, ends the
    // page-width mode.
    bar->addAction(tr("Zoom in"), this, [this] { zoomTo(zoom() * 1.25); });
    bar->addAction(tr("Zoom out"), this, [this] { zoomTo(zoom() / 1.25); });
    bar->addAction(tr("Outline"), this, [this] { m_outline->setVisible(!m_outline->isVisible()); });
    bar->addSeparator();
    bar->addAction(tr("First"), this, [this] { showPage(0); });
    // Previous and Next may point outside the pages; showPage clamps them, so Previous on the
    // first page stays there.
    bar->addAction(tr("Previous"), this, [this] { showPage(m_page - 1); });
    m_pageLabel = new QLabel(bar);
    bar->addWidget(m_pageLabel);
    bar->addAction(tr("Next"), this, [this] { showPage(m_page + 1); });
    // With no pages this passes -1, which showPage ignores because it returns early on an empty
    // report.
    bar->addAction(tr("Last"), this, [this] { showPage(m_report.pageCount() - 1); });
    bar->addSeparator();
    m_find = new QLineEdit(bar);
    m_find->setPlaceholderText(tr("Find"));
    bar->addWidget(m_find);
    connect(m_find, &QLineEdit::returnPressed, this, [this] { findText(m_find->text()); });
}

void PreviewDialog::setExportFormats(const std::vector<ExportFormat>& formats)
{
    // The list is kept as given. The menu gets one entry for each listed format found in
    // exportFormats(), in the order of the list, so a format listed twice gets two entries and one
    // not found gets none.
    m_formats = formats;
    m_exportMenu->clear();
    for (ExportFormat format : formats)
        for (const ExportFormatInfo& info : exportFormats())
            if (info.format == format)
                m_exportMenu->addAction(info.name, this, [this, format] { exportTo(format); });
}

void PreviewDialog::loadReport(PreparedReport report)
{
    m_report = std::move(report);
    // A fresh printer for each report, so page set-up made for one report does not reach the next;
    // its first layout comes from the first page.
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_printer->setDocName(m_report.title);
    m_printer->setFullPage(true); // the pages carry their own margins
    if (!m_report.pages.empty())
        m_printer->setPageLayout(pageLayout(m_report.pages.front()));
    m_find->setEnabled(m_report.preview.findEnabled);
    fillOutline();
    // An empty report hides the outline even when its settings ask for it.
    m_outline->setVisible(m_report.preview.outlineVisible && !m_report.pages.empty());
    // A new report starts searching afresh from the page shown.
    m_findPage = -1;
    // Page 0 must be shown before the width fit, because the fit measures the current page.
    showPage(0);
    if (m_report.preview.pageWidthZoom)
        zoomToPageWidth();
    else
        zoomTo(1.0);
}

void PreviewDialog::fillOutline()
{
    // A node per page, holding the groups that start on it.
    m_outline->clear();
    std::vector<QTreeWidgetItem*> pages;
    for (int p = 0; p < m_report.pageCount(); ++p) {
        pages.push_back(new QTreeWidgetItem(m_outline, {tr("Page %1").arg(p + 1)}));
        pages.back()->setData(0, Qt::UserRole, p);
    }
    // parents[0] is the page node and parents[k] the latest entry of level k-1 on that page, so an
    // entry of level L hangs under the latest entry one level up. Tracing levels 0, 1, 0 on one
    // page: the first goes under the page, the second under the first, and the third cuts parents
    // back to one and goes under the page again.
    std::vector<QTreeWidgetItem*> parents;
    int parentsPage = -1;
    for (const OutlineEntry& e : m_report.outline) {
        // Entries that point outside the pages are dropped.
        if (e.page < 0 || e.page >= m_report.pageCount())
            continue;
        if (e.page != parentsPage)
            parents = {pages[size_t(e.page)]};
        parentsPage = e.page;
        // Negative levels count as 0, and a level deeper than the chain so far hangs under the
        // chain's last entry: a level 3 entry right after a single level 0 entry becomes that
        // entry's child.
        parents.resize(std::clamp(size_t(std::max(0, e.level)) + 1, size_t(1), parents.size()));
        auto* item = new QTreeWidgetItem(parents.back(), {e.text});
        item->setData(0, Qt::UserRole, e.page);
        parents.push_back(item);
    }
    m_outline->expandAll();
}

double PreviewDialog::zoom() const { return m_view->zoom(); }

void PreviewDialog::showPage(int page)
{
    // With no pages the view is cleared and m_page keeps its old value.
    if (m_report.pages.empty()) {
        m_view->setPage(nullptr);
        m_pageLabel->setText(tr("No pages"));
        return;
    }
    // Any number is clamped into the pages, so showPage(99) on three pages shows the third page.
    m_page = std::clamp(page, 0, m_report.pageCount() - 1);
    m_view->setPage(&m_report.pages[size_t(m_page)]);
    // Pages may differ in width, so a page-width zoom is refitted for each page shown.
    if (m_fitWidth)
        fitPageWidth();
    m_pageLabel->setText(tr(" Page %1 of %2 ").arg(m_page + 1).arg(m_report.pageCount()));
}

void PreviewDialog::zoomTo(double zoom)
{
    // An explicit zoom ends the page-width mode, so later resizes leave it alone.
    m_fitWidth = false;
    m_view->setZoom(zoom);
}

void PreviewDialog::zoomToPageWidth()
{
    m_fitWidth = true;
    fitPageWidth();
}

void PreviewDialog::fitPageWidth()
{
    if (m_report.pages.empty())
        return;
    // The zoom is the room over the page's width at 96. For example, a page 800 pixels wide at 96
    // in a viewport 1208 wide gives a room of 1200 and a zoom of 1.5. A viewport 8 pixels wide or
    // less falls back to 1.0.
    const double pageWidthAt100 = pagePixels(m_report.pages[size_t(m_page)], 96).width();
    const int room = m_scroll->viewport()->width() - 8;
    m_view->setZoom(room > 0 ? room / pageWidthAt100 : 1.0);
}

bool PreviewDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The page keeps to the width of the view whenever the window is sized, shown or maximised.
    if (m_fitWidth && watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        fitPageWidth();
    // Every event still goes on to the base filter.
    return QDialog::eventFilter(watched, event);
}

bool PreviewDialog::findText(const QString& text)
{
    if (text.isEmpty() || m_report.pages.empty())
        return false;
    const int n = m_report.pageCount();
    // The first search starts on the page shown and includes it. Each later search starts on the
    // page after the last hit, even if another page has been shown since.
    const int start = m_findPage < 0 ? m_page : m_findPage + 1;
    for (int k = 0; k < n; ++k) {
        // Each page is tried once, wrapping around: on three pages with the last hit on page 2,
        // start is 3, and pages 0, 1 and 2 are searched in turn.
        const int p = (start + k) % n;
        for (const PageItem& item : m_report.pages[size_t(p)].items)
            if (item.text.contains(text, Qt::CaseInsensitive)) {
                m_findPage = p;
                showPage(p);
                return true;
            }
    }
    return false;
}

void PreviewDialog::print()
{
    // A false from choosePrinter, or a rejected print dialog, means the user cancelled.
    const bool chosen = m_seams.choosePrinter ? m_seams.choosePrinter(*m_printer)
                                              : QPrintDialog(m_printer.get(), this).exec() == QDialog::Accepted;
    if (!chosen || m_report.pages.empty())
        return;
    // Every page goes to paper of its own size and orientation, whatever the printer offered.
    m_printer->setPageLayout(pageLayout(m_report.pages.front()));
    QPainter painter;
    // Returning here leaves nothing printed, and the user is told through reportError.
    if (!painter.begin(m_printer.get()))
        return reportError(tr("The printer cannot be opened"));
    for (int i = 0; i < m_report.pageCount(); ++i) {
        if (i > 0) {
            const QPageLayout layout = pageLayout(m_report.pages[size_t(i)]);
            // The layout is changed only when it differs, and before newPage, so the next sheet
            // already takes this page's size and orientation.
            if (!layout.isEquivalentTo(m_printer->pageLayout()))
                m_printer->setPageLayout(layout);
            m_printer->newPage();
        }
        // Saving and restoring the painter keeps the scaling made for one page from adding up on
        // the next.
        painter.save();
        scaleToMm(painter, m_printer->resolution());
        paintPage(painter, m_report.pages[size_t(i)]);
        painter.restore();
    }
    painter.end();
}

QString PreviewDialog::chooseFile(const QString& caption, const QString& filter, bool save)
{
    // The callers take an empty string as a cancelled choice.
    if (m_seams.chooseFile)
        return m_seams.chooseFile(caption, filter, save);
    return save ? QFileDialog::getSaveFileName(this, caption, QString(), filter)
                : QFileDialog::getOpenFileName(this, caption, QString(), filter);
}

void PreviewDialog::reportError(const QString& message)
{
    // Without the seam, a warning box titled like the dialog is shown.
    if (m_seams.showError)
        m_seams.showError(message);
    else
        QMessageBox::warning(this, windowTitle(), message);
}

void PreviewDialog::openPrepared()
{
    const QString path = chooseFile(tr("Open prepared report"), tr("Prepared reports (*.tkr)"), false);
    if (path.isEmpty())
        return;
    try {
        // loadPreparedReport throws before loadReport runs, so a refused file leaves the report,
        // page and zoom on screen as they were.
        loadReport(loadPreparedReport(path));
    } catch (const ReportError& e) {
        reportError(QString::fromStdString(e.what()));
    }
}

void PreviewDialog::savePrepared()
{
    const QString path = chooseFile(tr("Save prepared report"), tr("Prepared reports (*.tkr)"), true);
    if (path.isEmpty())
        return;
    try {
        // A failed save is reported, and the report on screen is untouched.
        savePreparedReport(m_report, path);
    } catch (const ReportError& e) {
        reportError(QString::fromStdString(e.what()));
    }
}

bool PreviewDialog::exportTo(ExportFormat format)
{
    const auto& formats = exportFormats();
    // The format's entry supplies both the caption and the filter: a name N and a suffix S give
    // the filter "N (*.S)".
    const auto info = std::find_if(formats.begin(), formats.end(), [&](const auto& f) { return f.format == format; });
    const QString path =
        chooseFile(tr("Export to %1").arg(info->name), QStringLiteral("%1 (*.%2)").arg(info->name, info->suffix), true);
    // Cancelling the file choice returns false without any message.
    if (path.isEmpty())
        return false;
    QString failure;
    {
        // The progress runs over the pages, from 0 to pageCount. It is window-modal with no
        // minimum duration, so it shows at once.
        QProgressDialog progress(tr("Exporting..."), tr("Cancel"), 0, m_report.pageCount(), this);
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(0);
        try {
            // The callback moves the bar to the number of pages done and answers whether to go on,
            // which is false once Cancel has been pressed. exportReport's result is returned as it
            // is, with no message.
            return exportReport(m_report, format, path, [&](int done, int) {
                progress.setValue(done);
                return !progress.wasCanceled();
            });
        } catch (const ReportError& e) {
            // Only a ReportError is caught, and only its message leads to the box below.
            failure = QString::fromStdString(e.what());
        }
    }
    // Told once the progress window is gone, so that nothing stands over the message.
    reportError(failure);
    return false;
}

} // namespace tk::report
