#pragma once

#include "platform/report/pagemodel.h"

#include <QWidget>

namespace tk::report {

// Draws one page of a prepared report at a zoom; only the page shown is ever drawn.
class PageView : public QWidget
{
    Q_OBJECT
public:
    explicit PageView(QWidget* parent = nullptr);
    void setPage(const Page* page);
    void setZoom(double zoom); // 1.0 = 100 %
    double zoom() const { return m_zoom; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const Page* m_page = nullptr;
    double m_zoom = 1.0;
};

} // namespace tk::report
