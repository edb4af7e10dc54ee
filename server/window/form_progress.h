#pragma once

#include <QWidget>

class QProgressBar;

namespace tk::server {

// The small window that follows a table repair, shown without being modal. Created once at start
// and only shown and hidden afterwards; the bar keeps its last position between runs.
class TForm_progress : public QWidget
{
    Q_OBJECT
public:
    explicit TForm_progress(QWidget* parent = nullptr);

    // Moves the bar and paints the window at once: the repair runs on the main thread and processes
    // no events meanwhile.
    void setPosition(int percent);
    int position() const;

    // Shows the window centred over its parent and paints it before returning.
    void showNow();

private:
    QProgressBar* m_bar;
};

} // namespace tk::server
