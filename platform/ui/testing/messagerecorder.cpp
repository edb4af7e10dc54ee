/*
 * Installs one answerer for the recorder's lifetime that appends every request to m_boxes and pops
 * the next queued answer.
 */
#include "platform/ui/testing/messagerecorder.h"

#include <QStringList>

namespace tk::ui::testing {

// m_scope is declared after both containers, so they exist before the answerer is installed, and
// it is removed before they are destroyed.
MessageRecorder::MessageRecorder()
    : m_scope([this](const MessageRequest& request) {
        m_boxes.append(request);
        if (m_answers.empty())
            return MessageResult::Yes;
        const MessageResult answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    })
{
}

QList<MessageRequest> MessageRecorder::boxesOf(MessageStyle style) const
{
    QList<MessageRequest> found;
    for (const MessageRequest& box : m_boxes)
        if (box.style == style)
            found.append(box);
    return found;
}

QStringList MessageRecorder::texts() const
{
    QStringList texts;
    for (const MessageRequest& box : m_boxes)
        texts.append(box.text);
    return texts;
}

} // namespace tk::ui::testing
