#include "platform/ui/rotatedlabel.h"

#include <QPainter>

namespace tk::ui {

RotatedLabel::RotatedLabel(const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void RotatedLabel::setRaised(bool raised)
{
    m_raised = raised;
    update();
}

QSize RotatedLabel::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Turned: the text's width runs down the widget.
    return QSize(metrics.height() + 2, metrics.horizontalAdvance(m_text) + 2);
}

void RotatedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font());
    // Read from bottom to top, as a caption on a book's spine.
    painter.translate(0, height());
    painter.rotate(-90);
    const QRect area(0, 0, height() - 2, width() - 2);
    const auto flags = Qt::AlignLeft | Qt::AlignVCenter;
    if (!m_raised) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(area, flags, m_text);
        return;
    }
    // Raised: a light edge above and to the left, a dark one below and to the right.
    painter.setPen(palette().color(QPalette::Light));
    painter.drawText(area.translated(-1, -1), flags, m_text);
    painter.setPen(palette().color(QPalette::Shadow));
    painter.drawText(area.translated(1, 1), flags, m_text);
    painter.setPen(palette().color(QPalette::HighlightedText));
    painter.drawText(area, flags, m_text);
}

} // namespace tk::ui
