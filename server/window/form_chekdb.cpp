/*
 * Builds the check dialog and runs one check for each Check Now click. The radio choice picks
 * Repair_Tables or Verify_Tables on the data module. The shared progress window is shown before
 * the call and hidden after it, however the call ends. Close only accepts, and the dialog then
 * deletes itself.
 */
#include "server/window/form_chekdb.h"

#include "server/general/dtm_geral.h"
#include "server/window/form_progress.h"

#include "platform/ui/guard.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tk::server {

TForm_chekdb::TForm_chekdb(Tdtm_geral& dtm, TForm_progress& progress, QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                  | Qt::WindowCloseButtonHint)
    , m_dtm(dtm)
    , m_progress(progress)
{
    setObjectName(QStringLiteral("Form_chekdb"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Checking Database"));

    auto* tabs = new QTabWidget(this);
    auto* page = new QWidget(tabs);
    tabs->addTab(page, QStringLiteral("Check Options"));
    m_withoutIndexes = new QRadioButton(QStringLiteral("Without index reconstruction"), page);
    // Without index reconstruction is the default, so a click with no other choice made runs
    // Verify_Tables.
    m_withoutIndexes->setChecked(true);
    m_withIndexes = new QRadioButton(QStringLiteral("With index reconstruction"), page);
    auto* check = new QPushButton(QStringLiteral("Check Now"), page);
    check->setObjectName(QStringLiteral("btn_check"));
    connect(check, &QPushButton::clicked, this,
            tk::ui::guarded(this, &TForm_chekdb::CheckNow, "TForm_chekdb.CheckNow"));
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(m_withoutIndexes);
    pageLayout->addWidget(m_withIndexes);
    pageLayout->addWidget(check, 0, Qt::AlignLeft);
    pageLayout->addStretch();

    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("btn_close"));
    connect(close, &QPushButton::clicked, this, tk::ui::guarded([this] { accept(); }, "TForm_chekdb.btn_close"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(close, 0, Qt::AlignRight);
    resize(QSize(237, 190).expandedTo(sizeHint()));
}

void TForm_chekdb::CheckNow()
{
    // Shown and painted before the call, because the table work holds the main thread until it
    // returns.
    m_progress.showNow();
    // A run that ends by an exception must not leave the progress window up.
    struct HideAfter
    {
        TForm_progress& window;
        ~HideAfter() { window.hide(); }
    } hide{m_progress};
    // Either call may report its progress, damaged tables and lost rows through the callbacks the
    // main window sets on the data module.
    if (m_withIndexes->isChecked())
        m_dtm.Repair_Tables();
    else
        m_dtm.Verify_Tables();
}

} // namespace tk::server
