#include "platform/ui/splashwindow.h"

#include "platform/ui/brandpicture.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace tk::ui {

namespace {

constexpr QSize kClientSize(450, 293);

QLabel* textLine(QWidget* parent, const QString& text, int top)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
    label->move(24, top);
    label->adjustSize();
    return label;
}

} // namespace

SplashWindow::SplashWindow(const QPixmap& picture, const QString& productLine,
                           const QString& rightsLine, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("splashWindow"));
    setFixedSize(kClientSize);
    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("splashPicture"));
    image->setGeometry(0, 0, kClientSize.width(), kClientSize.height());
    image->setScaledContents(true);
    image->setPixmap(picture.isNull() ? brandPicture(kClientSize, QString()) : picture);
    // The lines sit low on the picture, below its artwork.
    m_product = textLine(this, productLine, 255);
    m_product->setObjectName(QStringLiteral("productLine"));
    m_rights = textLine(this, rightsLine, 272);
    m_rights->setObjectName(QStringLiteral("rightsLine"));
}

void SplashWindow::showNow()
{
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    raise();
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QString SplashWindow::productLine() const
{
    return m_product->text();
}

QString SplashWindow::rightsLine() const
{
    return m_rights->text();
}

} // namespace tk::ui
