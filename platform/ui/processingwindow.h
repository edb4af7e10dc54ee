#pragma once

#include <QWidget>

namespace tk::ui {

// The wait window shown, not modally, over a window while a long fetch runs on the main thread.
// It stays on top, has no title-bar buttons and shows a running busy indicator.
class ProcessingWindow : public QWidget
{
    Q_OBJECT
public:
    explicit ProcessingWindow(QWidget* over = nullptr);

    // Shows the window centred over its window (or the screen) and paints it before returning, as
    // the caller goes on working without processing events.
    void showNow();

    QString text() const;
};

} // namespace tk::ui
