#pragma once

#include "platform/ui/processingwindow.h"

namespace tk::client {

// The client's wait window, "Wait...Processing" over the main window while a long task runs.
class TForm_processing : public tk::ui::ProcessingWindow
{
    Q_OBJECT
public:
    explicit TForm_processing(QWidget* over = nullptr);

    // The one window open, or null.
    static TForm_processing* instance();
};

// true shows the wait window over `over` and paints it before returning; false closes and frees
// it. Callers pair the two; a second true keeps the one window and a false without one does nothing.
void ShowProcessing(bool show, QWidget* over = nullptr);

// Shows the wait window for the life of the object.
class ProcessingScope
{
public:
    explicit ProcessingScope(QWidget* over) { ShowProcessing(true, over); }
    ~ProcessingScope() { ShowProcessing(false); }
    ProcessingScope(const ProcessingScope&) = delete;
    ProcessingScope& operator=(const ProcessingScope&) = delete;
};

} // namespace tk::client
