/*
 * Builds the country list with fields Nome and Code and codes each name by its place in the list.
 * defaultCountryNames reads the names from the program's resource text, and fillCountryList turns
 * any list of names into that dataset. The client and the build tool both use countryFields, so
 * they get the same layout.
 */
#include "client/connection/countrylist.h"

#include "platform/dataset/clientdataset.h"

#include <QFile>
#include <stdexcept>

namespace tk::client {

using tk::dataset::FieldDef;
using tk::values::ValueKind;

tk::dataset::Fields countryFields()
{
    return tk::dataset::Fields({FieldDef{QStringLiteral("Nome"), ValueKind::String, 50, false, false, {}},
                                FieldDef{QStringLiteral("Code"), ValueKind::Integer, 0, false, false, {}}});
}

QStringList defaultCountryNames()
{
    QFile file(QStringLiteral(":/taskarion/client/countries.txt"));
    // A missing or unreadable resource throws std::logic_error, not an empty list.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::logic_error("the built-in country list is missing from the program");
    QStringList names;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        // Blank lines are skipped and names trimmed, so a trailing newline adds no empty country.
        if (!line.trimmed().isEmpty())
            names << line.trimmed();
    }
    return names;
}

void fillCountryList(tk::dataset::ClientDataSet& dataSet, const QStringList& names)
{
    // Closed first so createDataSet can replace whatever the dataset held.
    dataSet.close();
    dataSet.createDataSet(countryFields());
    for (qsizetype i = 0; i < names.size(); ++i) {
        dataSet.append();
        dataSet.setValue(QStringLiteral("Nome"), names[i]);
        // i + 1 makes codes start at 1: the third name gets Code 3.
        dataSet.setValue(QStringLiteral("Code"), int(i + 1));
        dataSet.post();
    }
    // Leaves the cursor on the first country after the appends.
    dataSet.first();
}

} // namespace tk::client
