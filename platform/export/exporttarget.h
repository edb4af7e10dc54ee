#pragma once

#include "platform/export/exporterror.h"

#include <QString>

namespace tk::exporting {

// The file an export goes to, written under a temporary name in the same folder and renamed over
// the target only when complete, so a failed export leaves no half file and keeps an older one.
class ExportTarget
{
public:
    // Reserves the temporary file; raises ExportError when the folder is missing or refuses it.
    explicit ExportTarget(const QString& fileName);
    ~ExportTarget(); // removes the temporary file unless committed
    ExportTarget(const ExportTarget&) = delete;
    ExportTarget& operator=(const ExportTarget&) = delete;

    QString fileName() const { return m_fileName; }
    QString temporaryPath() const { return m_temporary; }

    // Puts the written file in place of the target; raises ExportError when that fails.
    void commit();

    // The error of a write that failed for reason.
    ExportError failure(const QString& reason) const;

private:
    QString m_fileName;
    QString m_temporary;
    bool m_committed = false;
};

} // namespace tk::exporting
