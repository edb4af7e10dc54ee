#pragma once

#include "platform/dataset/fielddef.h"

#include <QStringList>

namespace tk::dataset {
class ClientDataSet;
}

namespace tk::client {

// The fields of the country list and of its file: Nome (string 50) and Code (integer).
tk::dataset::Fields countryFields();

// The list the client carries in itself: 188 countries in alphabetical order.
QStringList defaultCountryNames();

// Makes dataSet a country list of names, coded 1, 2, ... in their order.
void fillCountryList(tk::dataset::ClientDataSet& dataSet, const QStringList& names);

} // namespace tk::client
