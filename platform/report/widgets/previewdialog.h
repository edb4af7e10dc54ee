#pragma once

#include "platform/report/exports/exporter.h"
#include "platform/report/pagemodel.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QMenu;
class QScrollArea;
class QTreeWidget;
class QPrinter;

namespace tk::report {

class PageView;

// Where the preview meets the user's choices of files and printers; tests answer them without windows.
struct PreviewSeams
{
    std::function<QString(const QString& caption, const QString& filter, bool save)> chooseFile;
    std::function<bool(QPrinter& printer)> choosePrinter; // print dialog; false = cancelled
    std::function<bool(QPrinter& printer)> setUpPage; // page set-up dialog
    std::function<void(const QString& message)> showError;
};

// The preview of a prepared report: page navigation, zoom (100 % or page width), find, outline of
// pages and groups, page set-up, printing, opening and saving prepared reports, and every export with
// a progress window. Opens maximised when the report asks for it.
class PreviewDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PreviewDialog(PreparedReport report, QWidget* parent = nullptr);
    ~PreviewDialog() override;

    void setSeams(PreviewSeams seams) { m_seams = std::move(seams); }
    // The export formats the preview offers, in menu order; every format until this is called.
    void setExportFormats(const std::vector<ExportFormat>& formats);
    std::vector<ExportFormat> exportFormatsOffered() const { return m_formats; }
    const PreparedReport& report() const { return m_report; }
    int currentPage() const { return m_page; }
    double zoom() const;

    void showPage(int page);
    void zoomToPageWidth();
    void zoomTo(double zoom);
    bool findText(const QString& text); // from the page after the current one, wrapping
    void print();
    void openPrepared();
    void savePrepared();
    bool exportTo(ExportFormat format);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolBar();
    void loadReport(PreparedReport report);
    void fillOutline();
    void fitPageWidth();
    void reportError(const QString& message);
    QString chooseFile(const QString& caption, const QString& filter, bool save);

    PreparedReport m_report;
    PreviewSeams m_seams;
    int m_page = 0;
    int m_findPage = -1;
    bool m_fitWidth = false; // the zoom follows the width of the view
    PageView* m_view = nullptr;
    QScrollArea* m_scroll = nullptr;
    QTreeWidget* m_outline = nullptr;
    QLabel* m_pageLabel = nullptr;
    QLineEdit* m_find = nullptr;
    std::unique_ptr<QPrinter> m_printer;
    QMenu* m_exportMenu = nullptr;
    std::vector<ExportFormat> m_formats;
};

} // namespace tk::report
