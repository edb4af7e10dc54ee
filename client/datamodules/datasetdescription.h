#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

namespace tk::dataset {
class ClientDataSet;
class ProviderAccess;
} // namespace tk::dataset

namespace tk::client {

class TDtm_geral;

// The client's clock: the wall-clock date and time of this computer (a seam for tests).
using Clock = std::function<QDateTime()>;
QDateTime clientNow();

// What a client dataset of the data modules is: its provider, packet size, filter, the server key
// of a new row and the values a new row starts with.
struct DataSetDescription
{
    using Step = std::function<void(tk::dataset::ClientDataSet&)>;

    struct Default
    {
        QString field;
        QVariant value;
    };

    QString name;
    QString provider;
    QString filter; // empty: every row is shown
    int packetRecords = -1; // -1: every row at once
    QString keyField; // set from Nova_Chave(entity) when a new row is posted
    QString entity; // sent as written; the server upper-cases it
    QList<Default> defaults; // values of a new row
    Step newRecord; // runs after the defaults, for values that are not constants
    Step keysOnInsert; // the keys of a detail row, asked of the server when a new row is posted
};

inline const QString kNotDeleted = QStringLiteral("c_excluido=false");

// Sets up dataSet as its description says, on the given providers: provider, packet size, filter, the
// defaults of a new row and the keys a new row is given when it is posted: Nova_Chave of the description's
// entity, or its own keysOnInsert. Posting an edited row asks the server nothing.
void configureDataSet(tk::dataset::ClientDataSet& dataSet, const DataSetDescription& description,
                      tk::dataset::ProviderAccess& providers, TDtm_geral& geral);

} // namespace tk::client
