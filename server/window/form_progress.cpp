/*
 * Builds the fixed-size progress window with a 0 to 100 bar and paints it on demand, because the
 * work it follows keeps the event loop from painting it.
 */
#include "server/window/form_progress.h"

#include <QProgressBar>
#include <QVBoxLayout>

namespace tk::server {

TForm_progress::TForm_progress(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("Form_progress"));
    setWindowTitle(QStringLiteral("Checking. Wait..."));
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("ProgressBar1"));
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
    m_bar->setFixedSize(169, 16);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_bar, 0, Qt::AlignCenter);
    setFixedSize(187, 61);
}

void TForm_progress::setPosition(int percent)
{
    // Values outside 0..100 are clamped, so -5 shows as 0 and 140 as 100.
    m_bar->setValue(qBound(0, percent, 100));
    if (isVisible())
        repaint();
}

int TForm_progress::position() const { return m_bar->value(); }

void TForm_progress::showNow()
{
    if (QWidget* over = parentWidget())
        move(over->window()->geometry().center() - rect().center());
    show();
    raise();
    repaint();
}

} // namespace tk::server
