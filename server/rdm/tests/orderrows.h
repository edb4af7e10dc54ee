#pragma once

// Rows for the selection tests, written through bound parameters as the server writes them, and a
// reader of what a query delivers.
#include "platform/db/query.h"
#include "platform/db/valuecodec.h"

#include <QList>
#include <QVariant>

inline QDateTime at(int year, int month, int day, int h = 0, int m = 0, int s = 0, int ms = 0)
{
    return tk::values::wallClock(QDate(year, month, day), QTime(h, m, s, ms));
}

inline void insertRow(tk::db::Session& session, const QString& table, const QList<std::pair<QString, QVariant>>& row)
{
    QStringList names, params;
    for (const auto& [name, value] : row) {
        names << name;
        params << ':' + name;
    }
    tk::db::Query q(session);
    q.setSql(QStringLiteral("insert into %1 (%2) values (%3)").arg(table, names.join(','), params.join(',')));
    for (const auto& [name, value] : row)
        q.setParam(name, value);
    q.execute();
}

struct OrderRow
{
    int code;
    QDateTime registered;
    int client = 1;
    int status = 1;
    bool deleted = false;
};

inline void insertOrder(tk::db::Session& session, const OrderRow& o)
{
    insertRow(session, "taskarions",
              {{"C_CodWork", o.code},
               {"C_DataReg", o.registered},
               {"C_CodCli", o.client},
               {"C_Status", o.status},
               {"C_ShortDescription", QStringLiteral("Order %1").arg(o.code)},
               {"C_excluido", o.deleted}});
}

inline void insertClient(tk::db::Session& session, int code, const QString& name, bool deleted = false)
{
    insertRow(session, "clientes", {{"C_CodCli", code}, {"C_Nome", name}, {"c_excluido", deleted}});
}

// Every row the query delivers, one field of each: opened with the statement and values in force.
inline QVariantList fetchField(tk::db::Query& q, const QString& field)
{
    QVariantList values;
    for (q.open(); !q.eof(); q.next())
        values << q.value(field);
    q.close();
    return values;
}

inline QList<int> fetchCodes(tk::db::Query& q, const QString& field)
{
    QList<int> codes;
    for (const QVariant& v : fetchField(q, field))
        codes << v.toInt();
    return codes;
}
