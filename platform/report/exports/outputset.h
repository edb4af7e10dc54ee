#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace tk::report {

// The files of one export, written under temporary names beside their targets and renamed only
// when every one is complete, so a failed or cancelled export leaves nothing half written.
class OutputSet
{
public:
    OutputSet() = default;
    OutputSet(const OutputSet&) = delete;
    OutputSet& operator=(const OutputSet&) = delete;
    ~OutputSet();

    // A new empty temporary file for `target`; throws ReportError when the folder cannot be written.
    QString temporaryFor(const QString& target);
    void write(const QString& target, const QByteArray& bytes);
    void commit();

private:
    std::vector<std::pair<QString, QString>> m_files; // temporary, target
};

} // namespace tk::report
