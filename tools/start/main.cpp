// Start: the install launcher of the installation medium.
#include "platform/ui/application.h"
#include "platform/ui/crashreport.h"
#include "platform/ui/style.h"
#include "tools/start/form_principal.h"

int main(int argc, char** argv)
{
    tk::ui::Application app(argc, argv);
    // Caught exceptions appear as plain error boxes, so a failing action leaves the launcher open.
    tk::ui::setExceptionReporting(tk::ui::ExceptionReporting::PlainErrorBox);
    tk::ui::applyApplicationStyle(app);
    tk::start::TForm1 form;
    form.show();
    return app.exec();
}
