#pragma once

#include <QWidget>

namespace tk::ui {

// A caption drawn upwards (turned 90 degrees) on a transparent ground, for the bands at the left
// edge of the launcher and the server window. Plain, it is drawn in the palette's window-text
// colour; raised, in the highlighted-text colour with a light and a dark edge.
class RotatedLabel : public QWidget
{
    Q_OBJECT
public:
    RotatedLabel(const QString& text, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setRaised(bool raised);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    bool m_raised = false;
};

} // namespace tk::ui
