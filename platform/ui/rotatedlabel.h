#pragma once

#include <QWidget>

namespace tk::start {

// A caption drawn upwards (turned 90 degrees), raised and on a transparent ground, for the band
// at the launcher's left edge.
class RotatedLabel : public QWidget
{
    Q_OBJECT
public:
    RotatedLabel(const QString& text, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};

} // namespace tk::start
