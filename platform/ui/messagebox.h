#pragma once

#include <QString>
#include <functional>

namespace tk::ui {

enum class MessageType { Information, Warning, Error };
enum class MessageButtons { Ok, YesNo };
// Values of the platform's button results, which callers compare a box's answer against.
enum class MessageResult { Ok = 1, Yes = 6, No = 7 };
// Which box asks: the program's themed box, the platform's plain box, or the crash report.
enum class MessageStyle { Themed, Plain, CrashReport };

struct MessageRequest
{
    MessageStyle style = MessageStyle::Themed;
    MessageType type = MessageType::Information;
    QString text;
    QString caption;
    MessageButtons buttons = MessageButtons::Ok;
};

// Answers a box instead of showing it. Installed by tests only.
using MessageAnswerer = std::function<MessageResult(const MessageRequest&)>;

// The themed box: information or warning, OK or Yes/No; returns the button pressed.
MessageResult showMessage(const QString& text, MessageType type, MessageButtons buttons = MessageButtons::Ok);
// The platform's plain box: one OK button and no icon.
void showPlainMessage(const QString& text);
// The platform's plain error box (the tools report failures in it).
void showPlainError(const QString& text);

// Every box goes through here: the answerer when one is installed, else a real modal QMessageBox;
// in a program without a widget application, a line on the standard error (a question answers No).
MessageResult askUser(const MessageRequest& request);

// Replaces the answerer (an empty one restores real boxes) and returns the one it replaced.
MessageAnswerer setMessageAnswerer(MessageAnswerer answerer);

class ScopedMessageAnswerer
{
public:
    explicit ScopedMessageAnswerer(MessageAnswerer answerer)
        : m_previous(setMessageAnswerer(std::move(answerer)))
    {
    }
    ~ScopedMessageAnswerer() { setMessageAnswerer(std::move(m_previous)); }
    ScopedMessageAnswerer(const ScopedMessageAnswerer&) = delete;
    ScopedMessageAnswerer& operator=(const ScopedMessageAnswerer&) = delete;

private:
    MessageAnswerer m_previous;
};

} // namespace tk::ui
