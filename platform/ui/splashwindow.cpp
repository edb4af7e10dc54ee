/*
 * Builds a frameless splash window: a picture stretched over the whole window with the product and
 * rights lines in bold black on top; showNow centres it on the primary screen and paints it before
 * returning.
 */
#include "platform/ui/splashwindow.h"

#include "platform/ui/brandpicture.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace tk::ui {

namespace {

QLabel* textLine(QWidget* parent, const QString& text)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    font.setPixelSize(11); // 8 points at 96 dots per inch
    label->setFont(font);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
    label->adjustSize();
    return label;
}

} // namespace

SplashWindow::SplashWindow(const QPixmap& picture, const QString& productLine, const QString& rightsLine,
                           QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("splashWindow"));
    const QSize size = clientSize();
    setFixedSize(size);
    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("splashPicture"));
    image->setGeometry(0, 0, size.width(), size.height());
    image->setScaledContents(true);
    // A null picture is replaced by a brand picture drawn at the window's size.
    image->setPixmap(picture.isNull() ? brandPicture(size, QString(), textBandHeight()) : picture);

    m_product = textLine(this, productLine);
    m_product->setObjectName(QStringLiteral("productLine"));
    m_rights = textLine(this, rightsLine);
    m_rights->setObjectName(QStringLiteral("rightsLine"));
    // The lines stand at 265 and 279 where the font allows, one under the other and inside the window.
    const int rightsTop = qMin(279, size.height() - m_rights->height());
    m_rights->move(24, rightsTop);
    m_product->move(24, qMin(265, rightsTop - m_product->height()));
}

void SplashWindow::showNow()
{
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    raise();
    repaint();
    // Paints now, as the caller goes on without the event loop; user input waits.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QString SplashWindow::productLine() const { return m_product->text(); }

QString SplashWindow::rightsLine() const { return m_rights->text(); }

} // namespace tk::ui
