#pragma once

#include <QString>
#include <QTemporaryDir>

namespace tk::testing {

// Points TASKARION_REGISTRY at a fresh folder for the lifetime of the object and restores the
// previous value afterwards, so a test never touches the machine's registry folder.
class TempRegistry
{
public:
    TempRegistry();
    ~TempRegistry();
    TempRegistry(const TempRegistry&) = delete;
    TempRegistry& operator=(const TempRegistry&) = delete;

    QString folder() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_hadPrevious;
};

} // namespace tk::testing
