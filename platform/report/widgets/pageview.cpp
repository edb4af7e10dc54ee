/*
 * A widget that shows one Page. setPage and setZoom resize it to the page's pixel size at 96 dpi
 * times the zoom, then schedule a repaint. paintEvent fills the widget white, scales the painter
 * to millimetres and paints the page.
 */
#include "platform/report/widgets/pageview.h"
#include "platform/report/pagepainter.h"

#include <QPainter>

namespace tk::report {

namespace {
constexpr double kScreenDpi = 96;
}

PageView::PageView(QWidget* parent)
    : QWidget(parent)
{
    setAutoFillBackground(false);
}

void PageView::setPage(const Page* page)
{
    // Only the pointer is kept, so the page must outlive the view or be replaced first.
    m_page = page;
    // The fixed size follows the page, so a surrounding layout cannot stretch it.
    setFixedSize(sizeHint());
    update();
}

void PageView::setZoom(double zoom)
{
    // The zoom is held between 10 % and 800 %.
    m_zoom = std::clamp(zoom, 0.1, 8.0);
    setFixedSize(sizeHint());
    update();
}

// With no page set, the view is 1×1 pixels.
QSize PageView::sizeHint() const { return m_page ? pagePixels(*m_page, kScreenDpi * m_zoom) : QSize(1, 1); }

void PageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (!m_page)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    scaleToMm(painter, kScreenDpi * m_zoom);
    paintPage(painter, *m_page);
}

} // namespace tk::report
