#pragma once

#include "platform/export/exporttarget.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

namespace tk::report {

// The files of one export, written under temporary names beside their targets and renamed only
// when every one is complete, so a failed or cancelled export leaves nothing half written. Failures
// raise exporting::ExportError.
class OutputSet
{
public:
    // A new empty temporary file for target.
    const exporting::ExportTarget& add(const QString& target);
    QString temporaryFor(const QString& target) { return add(target).temporaryPath(); }
    void write(const QString& target, const QByteArray& bytes);
    void commit();

private:
    std::vector<std::unique_ptr<exporting::ExportTarget>> m_targets;
};

} // namespace tk::report
