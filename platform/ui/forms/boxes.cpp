/*
 * MemoBox lets Tab move the focus and types a tab only on Ctrl+Tab. PictureBox draws its pixmap
 * scaled down into its contents and keeps the scaled copy. makeShowOnly makes a line edit
 * read-only and reached by click, on the tooltip base colour.
 */
#include "platform/ui/forms/boxes.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

namespace tk::ui {

MemoBox::MemoBox(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
}

void MemoBox::keyPressEvent(QKeyEvent* event)
{
    // The modifiers must be exactly Control, so Ctrl+Shift+Tab still goes to the base class; a
    // read-only memo gets no tab.
    if (event->key() == Qt::Key_Tab && event->modifiers() == Qt::ControlModifier && !isReadOnly()) {
        insertPlainText(QStringLiteral("\t"));
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

PictureBox::PictureBox(QWidget* parent)
    : QLabel(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setAlignment(Qt::AlignCenter);
}

QSize PictureBox::sizeHint() const { return minimumSizeHint(); }

QSize PictureBox::minimumSizeHint() const
{
    // The room the form leaves is the room there is.
    const int frame = 2 * frameWidth();
    // Both size hints are 16 pixels plus the frame on each side, so the layout never grows to fit
    // the picture.
    return QSize(16 + frame, 16 + frame);
}

void PictureBox::paintEvent(QPaintEvent* event)
{
    const QPixmap shown = pixmap();
    if (shown.isNull()) {
        QLabel::paintEvent(event);
        return;
    }
    QFrame::paintEvent(event); // the frame alone
    const QRect room = contentsRect();
    QSize size = shown.deviceIndependentSize().toSize();
    // Only a picture larger than the room is scaled: 400×200 in a 100×100 room becomes 100×50.
    if (size.width() > room.width() || size.height() > room.height())
        size.scale(room.size(), Qt::KeepAspectRatio);
    // Scaled once for each picture and size, not at every paint: a photo taken as a logo is large.
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size) * ratio).toSize();
    // The cache key changes when another pixmap is set, so a new picture or a new size rescales.
    if (m_scaledFrom != shown.cacheKey() || m_scaled.size() != pixels) {
        m_scaled = shown.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_scaled.setDevicePixelRatio(ratio);
        m_scaledFrom = shown.cacheKey();
    }
    QRect target(QPoint(), size);
    target.moveCenter(room.center());
    QPainter painter(this);
    painter.drawPixmap(target, m_scaled);
}

void makeShowOnly(QLineEdit& box)
{
    box.setReadOnly(true);
    box.setFocusPolicy(Qt::ClickFocus);
    QPalette info = box.palette();
    info.setColor(QPalette::Base, info.color(QPalette::ToolTipBase));
    box.setPalette(info);
}

} // namespace tk::ui
