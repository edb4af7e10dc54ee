/*
 * Holds the ExportTargets of one export in the order they were added. write fills a target at once
 * through a BufferedFile. commit commits each target in turn and then drops them all.
 */
#include "platform/report/exports/outputset.h"

#include "platform/export/bufferedfile.h"

namespace tk::report {

const exporting::ExportTarget& OutputSet::add(const QString& target)
{
    m_targets.push_back(std::make_unique<exporting::ExportTarget>(target));
    return *m_targets.back();
}

void OutputSet::write(const QString& target, const QByteArray& bytes)
{
    exporting::BufferedFile file(add(target));
    file.append(std::string_view(bytes.constData(), size_t(bytes.size())));
    file.finish();
}

void OutputSet::commit()
{
    for (const auto& target : m_targets)
        target->commit();
    m_targets.clear();
}

} // namespace tk::report
