#include "platform/ui/messagebox.h"
#include "platform/ui/applicationtitle.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

namespace tk::ui {

namespace {

MessageAnswerer& answerer()
{
    static MessageAnswerer current;
    return current;
}

QMessageBox::Icon iconOf(const MessageRequest& request)
{
    if (request.style == MessageStyle::Plain && request.type != MessageType::Error)
        return QMessageBox::NoIcon;
    switch (request.type) {
    case MessageType::Information: return QMessageBox::Information;
    case MessageType::Warning: return QMessageBox::Warning;
    case MessageType::Error: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

// The platform's boxes break a line at a carriage return alone, as the programs' texts expect; Qt
// breaks only at a line feed.
QString shownText(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

MessageResult showReal(const MessageRequest& request)
{
    QMessageBox box(iconOf(request), request.caption, shownText(request.text));
    box.setWindowModality(Qt::ApplicationModal);
    // Texts carry what the database and the server hold: shown as they are, never as markup.
    box.setTextFormat(Qt::PlainText);
    if (request.buttons == MessageButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    const int pressed = box.exec();
    if (request.buttons == MessageButtons::Ok)
        return MessageResult::Ok;
    return pressed == QMessageBox::Yes ? MessageResult::Yes : MessageResult::No;
}

// A program running without a screen (the server on a machine without a display) has nobody to
// click: the text goes to the standard error, and a question is answered No.
MessageResult writeToStandardError(const MessageRequest& request)
{
    const QString line =
        request.caption.isEmpty() ? request.text : request.caption + QStringLiteral(": ") + request.text;
    std::fprintf(stderr, "%s\n", shownText(line).toLocal8Bit().constData());
    std::fflush(stderr);
    return request.buttons == MessageButtons::YesNo ? MessageResult::No : MessageResult::Ok;
}

MessageRequest request(MessageStyle style, MessageType type, const QString& text, MessageButtons buttons)
{
    return MessageRequest{style, type, text, applicationTitle(), buttons};
}

} // namespace

MessageResult askUser(const MessageRequest& request)
{
    // A copy, so that an answerer may replace itself while answering.
    const MessageAnswerer current = answerer();
    if (current) {
        const MessageResult result = current(request);
        if (request.buttons == MessageButtons::Ok)
            return MessageResult::Ok;
        return result == MessageResult::Yes ? MessageResult::Yes : MessageResult::No;
    }
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return writeToStandardError(request);
    return showReal(request);
}

MessageResult showMessage(const QString& text, MessageType type, MessageButtons buttons)
{
    return askUser(request(MessageStyle::Themed, type, text, buttons));
}

void showPlainMessage(const QString& text)
{
    askUser(request(MessageStyle::Plain, MessageType::Information, text, MessageButtons::Ok));
}

void showPlainError(const QString& text)
{
    askUser(request(MessageStyle::Plain, MessageType::Error, text, MessageButtons::Ok));
}

MessageAnswerer setMessageAnswerer(MessageAnswerer replacement)
{
    MessageAnswerer previous = std::move(answerer());
    answerer() = std::move(replacement);
    return previous;
}

} // namespace tk::ui
