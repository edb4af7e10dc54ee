/*
 * Builds a non-modal wait window with a label and a running busy bar; showNow sizes, shows,
 * centres and paints it at once, since its caller keeps the event loop busy.
 */
#include "platform/ui/processingwindow.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace tk::ui {

ProcessingWindow::ProcessingWindow(QWidget* over)
    : QWidget(over, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("processingWindow"));
    setWindowTitle(QStringLiteral("Processing"));
    setMinimumSize(211, 89);

    auto* label = new QLabel(QStringLiteral("Wait...Processing"), this);
    label->setObjectName(QStringLiteral("processingLabel"));
    // A range of 0..0 makes the bar run on its own, so the window shows that work goes on.
    auto* busy = new QProgressBar(this);
    busy->setObjectName(QStringLiteral("processingIndicator"));
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setFixedSize(80, 16);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label, 0, Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(busy, 0, Qt::AlignHCenter);
    layout->addStretch();
}

void ProcessingWindow::showNow()
{
    adjustSize();
    show();
    // Centred once shown, when the frame around it is known.
    QRect area;
    if (QWidget* over = parentWidget())
        area = over->window()->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isValid())
        move(pos() + area.center() - frameGeometry().center());
    raise();
    repaint();
    // Lets the paint through while holding back clicks and keys, so no other handler starts
    // meanwhile.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QString ProcessingWindow::text() const { return findChild<QLabel*>(QStringLiteral("processingLabel"))->text(); }

} // namespace tk::ui
