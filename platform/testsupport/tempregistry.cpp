/*
 * Records whether and how TASKARION_REGISTRY was set, points it at the object's own temporary
 * folder, and restores the earlier state on destruction.
 */
#include "platform/testsupport/tempregistry.h"

namespace tk::testing {

TempRegistry::TempRegistry()
    : m_previous(qgetenv("TASKARION_REGISTRY"))
    , m_hadPrevious(qEnvironmentVariableIsSet("TASKARION_REGISTRY"))
{
    qputenv("TASKARION_REGISTRY", m_dir.path().toLocal8Bit());
}

TempRegistry::~TempRegistry()
{
    if (m_hadPrevious)
        qputenv("TASKARION_REGISTRY", m_previous);
    else
        qunsetenv("TASKARION_REGISTRY");
}

} // namespace tk::testing
