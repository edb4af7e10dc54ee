#pragma once

#include <QFileIconProvider>
#include <QMimeDatabase>

namespace tk::server {

// Icons and type names of a file dialog's files judged by their names alone. Qt's own provider reads
// a file whose name says nothing (the live database, its journals) to guess its type; closing that
// read drops every lock the server's database sessions hold on the file.
class FileIconsByName : public QFileIconProvider
{
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;

private:
    QMimeDatabase m_types;
};

} // namespace tk::server
