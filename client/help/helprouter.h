#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

class QWidget;

namespace tk::client {

// The commands of the old help viewer that the program's help requests carry.
enum WinHelpCommand : quint16 {
    HELP_CONTEXT = 1,
    HELP_QUIT = 2,
    HELP_CONTENTS = 3,
    HELP_CONTEXTPOPUP = 8,
    HELP_FINDER = 11,
    HELP_KEY = 257,
};

// The commands of the HTML help viewer the requests are sent to.
enum HtmlHelpCommand : quint32 {
    HH_DISPLAY_TOPIC = 0,
    HH_DISPLAY_TOC = 1,
    HH_DISPLAY_INDEX = 2,
    HH_HELP_CONTEXT = 15,
    HH_CLOSE_ALL = 18,
};

struct HtmlHelpRequest
{
    quint32 command = HH_DISPLAY_TOPIC;
    qint32 data = 0;
    bool operator==(const HtmlHelpRequest&) const = default;
};

// The translation of one request: a context popup opens the ordinary topic window; a command the
// viewer does not know shows its default topic.
HtmlHelpRequest translateHelpCommand(quint16 command, qint32 data);

// The HTML help viewer, behind a seam so that tests can watch what it is asked.
class HelpViewer
{
public:
    virtual ~HelpViewer() = default;
    virtual void HtmlHelpA(QWidget* owner, const QString& helpFile, quint32 command, qint32 data) = 0;
};

// The viewer of this system: the help file handed to the desktop for everything but closing.
HelpViewer& systemHelpViewer();

// Sends the application's help requests to the HTML help viewer, owned by the main form.
class TconHTMLHelp
{
public:
    // mainForm: the window that owns the viewer, asked at each request (null before it exists).
    TconHTMLHelp(HelpViewer& viewer, QString helpFile, std::function<QWidget*()> mainForm);

    // One viewer call per request; callHelp is cleared so that no other viewer opens as well.
    bool RouteHelpCommand(quint16 command, qint32 data, bool& callHelp);

private:
    HelpViewer& m_viewer;
    QString m_helpFile;
    std::function<QWidget*()> m_mainForm;
};

// The router for the whole run, installed for the lifetime of a ScopedHelpRouter; null without one.
TconHTMLHelp* HelpRouter();

class ScopedHelpRouter
{
public:
    explicit ScopedHelpRouter(TconHTMLHelp& router);
    ~ScopedHelpRouter();
    ScopedHelpRouter(const ScopedHelpRouter&) = delete;
    ScopedHelpRouter& operator=(const ScopedHelpRouter&) = delete;

private:
    TconHTMLHelp* m_previous;
};

} // namespace tk::client
