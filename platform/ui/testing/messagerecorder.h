#pragma once

#include "platform/ui/messagebox.h"

#include <QList>
#include <deque>

namespace tk::ui::testing {

// Answers every message box of its lifetime without a window: records each box and returns the
// next queued answer (Yes when none is queued, which counts as Ok for OK boxes).
class MessageRecorder
{
public:
    MessageRecorder();

    void queueAnswer(MessageResult answer) { m_answers.push_back(answer); }

    const QList<MessageRequest>& boxes() const { return m_boxes; }
    QList<MessageRequest> boxesOf(MessageStyle style) const;
    QStringList texts() const;
    void clear() { m_boxes.clear(); }

private:
    QList<MessageRequest> m_boxes;
    std::deque<MessageResult> m_answers;
    ScopedMessageAnswerer m_scope;
};

} // namespace tk::ui::testing
