#pragma once

#include "platform/registry/registry.h"
#include "platform/testsupport/tempregistry.h"

#include <QTemporaryDir>

// A temporary registry whose settings point the server at a temporary data folder, as an
// installation's settings would.
class TempDataFolder
{
public:
    explicit TempDataFolder(int forceChange = 0)
    {
        tk::registry::Registry reg;
        reg.openKey(tk::registry::kTaskarionKey, true);
        reg.writeString("Path", m_data.path());
        reg.writeInteger("ForceChange", forceChange);
    }

    QString path() const { return m_data.path(); }
    QString filePath(const QString& name) const { return m_data.filePath(name); }

private:
    tk::testing::TempRegistry m_registry;
    QTemporaryDir m_data;
};
