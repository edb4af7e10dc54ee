/*
 * Looks for the help file in the install folder and hands it to the desktop. When there is no
 * regular file at that path, it shows a warning that names the full path instead.
 */
#include "client/help/helpfile.h"

#include "platform/shell/shell.h"
#include "platform/ui/messagebox.h"

#include <QDir>
#include <QFileInfo>

namespace tk::client {

namespace {

const QString kHelpFile = QStringLiteral("Tavelin.chm");

} // namespace

void OpenHelpFileIn(const QString& installFolder)
{
    const QString path = QDir(installFolder).filePath(kHelpFile);
    if (installFolder.isEmpty() || !QFileInfo(path).isFile()) {
        tk::ui::showMessage(QStringLiteral("The help file %1 was not found.").arg(QDir::toNativeSeparators(path)),
                            tk::ui::MessageType::Warning);
        return;
    }
    tk::shell::openDocument(path);
}

} // namespace tk::client
