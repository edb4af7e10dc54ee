// TkConnection: the server address of this workstation's client.
#include "platform/ui/application.h"
#include "platform/ui/crashreport.h"
#include "platform/ui/style.h"
#include "tools/connection/form_principal.h"

int main(int argc, char** argv)
{
    tk::ui::Application app(argc, argv);
    // The guards show caught exceptions as plain error boxes, so a failed registry read or write
    // leaves the window usable.
    tk::ui::setExceptionReporting(tk::ui::ExceptionReporting::PlainErrorBox);
    tk::ui::applyApplicationStyle(app);
    tk::connection::TForm1 form;
    form.show();
    return app.exec();
}
