/*
 * Turns the program's old help commands into HTML help commands and hands each one to a viewer;
 * the system viewer only ever opens the file through the desktop. The active router is reached
 * through a global pointer that ScopedHelpRouter sets and later restores, so scopes have to nest.
 */
#include "client/help/helprouter.h"

#include "platform/shell/shell.h"

namespace tk::client {

namespace {

TconHTMLHelp* g_router = nullptr;

class SystemHelpViewer : public HelpViewer
{
public:
    void HtmlHelpA(QWidget*, const QString& helpFile, quint32 command, qint32) override
    {
        // The desktop's viewer of the file has no topics to pick nor windows to close on request.
        if (command == HH_CLOSE_ALL || helpFile.isEmpty())
            return;
        tk::shell::openDocument(helpFile);
    }
};

} // namespace

// Context and popup keep their data, quit and contents drop it, and any unknown command becomes
// topic with data 0.
HtmlHelpRequest translateHelpCommand(quint16 command, qint32 data)
{
    switch (command) {
    case HELP_CONTEXT:
    case HELP_CONTEXTPOPUP: return {HH_HELP_CONTEXT, data};
    case HELP_QUIT: return {HH_CLOSE_ALL, 0};
    case HELP_CONTENTS: return {HH_DISPLAY_TOC, 0};
    case HELP_FINDER: return {HH_DISPLAY_TOPIC, data};
    case HELP_KEY: return {HH_DISPLAY_INDEX, data};
    default: return {HH_DISPLAY_TOPIC, 0};
    }
}

HelpViewer& systemHelpViewer()
{
    static SystemHelpViewer viewer;
    return viewer;
}

TconHTMLHelp::TconHTMLHelp(HelpViewer& viewer, QString helpFile, std::function<QWidget*()> mainForm)
    : m_viewer(viewer)
    , m_helpFile(std::move(helpFile))
    , m_mainForm(std::move(mainForm))
{
}

bool TconHTMLHelp::RouteHelpCommand(quint16 command, qint32 data, bool& callHelp)
{
    // Cleared before the viewer is called, so the caller never opens a second viewer, even for a
    // command this viewer ignores.
    callHelp = false;
    const HtmlHelpRequest request = translateHelpCommand(command, data);
    // The owner is asked for at each request, and is null when no callback was given.
    m_viewer.HtmlHelpA(m_mainForm ? m_mainForm() : nullptr, m_helpFile, request.command, request.data);
    return true;
}

TconHTMLHelp* HelpRouter() { return g_router; }

ScopedHelpRouter::ScopedHelpRouter(TconHTMLHelp& router)
    : m_previous(g_router)
{
    g_router = &router;
}

ScopedHelpRouter::~ScopedHelpRouter() { g_router = m_previous; }

} // namespace tk::client
