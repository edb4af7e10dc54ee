// Build-time tool: writes the country list that the client install folder ships as data/country,
// in the dataset file format, from the list the client carries in itself.
#include "client/connection/countrylist.h"

#include "platform/dataset/clientdataset.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: makecountryfile OUTPUT\n");
        return 2;
    }
    try {
        tk::dataset::ClientDataSet countries;
        tk::client::fillCountryList(countries, tk::client::defaultCountryNames());
        countries.saveToFile(QString::fromLocal8Bit(argv[1]));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "makecountryfile: %s\n", e.what());
        return 1;
    }
    return 0;
}
