/*
 * Tests the country list that the general data module fills: the built-in names, the file the
 * build writes, and the data/country file in the install folder. A matching install-folder file
 * replaces the built-in list. A missing, corrupt, empty or differently shaped file is reported in
 * one crash-report box, and the built-in list stays. ClientFixture provides the install folder,
 * the recorded message boxes and a server. Each test writes or removes data/country before it
 * constructs TDtm_geral, and only then checks the list.
 */
#include "client/connection/countrylist.h"
#include "client/connection/dtm_geral.h"

#include "client/testsupport/clientfixture.h"

#include "platform/dataset/clientdataset.h"

#include <QFile>
#include <QSet>

using tk::client::TDtm_geral;
using tk::dataset::ClientDataSet;

namespace {

// Walks the dataset from its first record and checks that each Code equals its 1-based position,
// so a list of three names must carry codes 1, 2 and 3. It returns the Nome values in record
// order.
QStringList namesOf(ClientDataSet& countries)
{
    QStringList names;
    for (countries.first(); !countries.eof(); countries.next()) {
        EXPECT_EQ(countries.value("Code").toInt(), names.size() + 1) << "codes follow the list's order";
        names << countries.value("Nome").toString();
    }
    return names;
}

// Comparing with a sorted copy checks the order. Building a set checks for duplicates: a repeated
// name would shrink the set below 188.
TEST(CountryList, TheBuiltInListHolds188CountriesInAlphabeticalOrder)
{
    const QStringList names = tk::client::defaultCountryNames();
    ASSERT_EQ(names.size(), 188);
    EXPECT_EQ(names.front(), "Armenia");
    EXPECT_EQ(names.back(), "Zimbabwe");
    QStringList sorted = names;
    sorted.sort();
    EXPECT_EQ(names, sorted);
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), 188) << "no country twice";
}

// TK_BUILT_COUNTRY_FILE is the file the build produces. Its fields must have the shape
// countryFields gives, and its names must equal the built-in list in the same order.
TEST(CountryList, TheShippedFileHoldsTheBuiltInList)
{
    ClientDataSet shipped;
    shipped.loadFromFile(TK_BUILT_COUNTRY_FILE);
    EXPECT_TRUE(shipped.fields().sameShape(tk::client::countryFields()));
    EXPECT_EQ(namesOf(shipped), tk::client::defaultCountryNames());
}

class CountryListAtStart : public ClientFixture
{
protected:
    void writeCountryFile(const QByteArray& bytes)
    {
        QFile file(installPath("data/country"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

// The old file is removed first so saveToFile writes a fresh one. namesOf also checks that
// fillCountryList numbered the three names 1 to 3, and no message box may appear.
TEST_F(CountryListAtStart, TheInstallFoldersFileReplacesTheBuiltInList)
{
    ClientDataSet file;
    tk::client::fillCountryList(file, {"Atlantis", "Lemuria", "Mu"});
    QFile::remove(installPath("data/country"));
    file.saveToFile(installPath("data/country"));

    TDtm_geral geral;
    EXPECT_EQ(namesOf(geral.cds_paises()), (QStringList{"Atlantis", "Lemuria", "Mu"}));
    EXPECT_TRUE(messages.boxes().isEmpty());
}

struct BadFileCase
{
    const char* name;
    bool write;
    QByteArray bytes;
    friend void PrintTo(const BadFileCase& c, std::ostream* os) { *os << '"' << c.name << '"'; }
};

class BadCountryFile : public CountryListAtStart, public ::testing::WithParamInterface<BadFileCase>
{
};

// Missing removes the file, and the assert proves the fixture had placed one. Corrupt writes nine
// arbitrary bytes, and Empty writes a zero-length file. Every case must keep the 188 built-in
// names and show exactly one crash-report box whose text holds the file's path.
TEST_P(BadCountryFile, IsReportedAndTheBuiltInListStays)
{
    if (GetParam().write)
        writeCountryFile(GetParam().bytes);
    else
        ASSERT_TRUE(QFile::remove(installPath("data/country")));
    TDtm_geral geral;
    EXPECT_EQ(namesOf(geral.cds_paises()), tk::client::defaultCountryNames());
    ASSERT_EQ(messages.boxesOf(tk::ui::MessageStyle::CrashReport).size(), 1);
    EXPECT_TRUE(messages.boxes().front().text.contains(installPath("data/country")))
        << messages.boxes().front().text.toStdString();
    EXPECT_TRUE(geral.sck_taskarion().isConnected()) << "the connections opened before the list was loaded";
}

INSTANTIATE_TEST_SUITE_P(, BadCountryFile,
                         ::testing::Values(BadFileCase{"Missing", false, {}},
                                           BadFileCase{"Corrupt", true, QByteArray("\xff\x00garbage", 9)},
                                           BadFileCase{"Empty", true, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The file is a valid dataset with a single Name field, not the country fields. It is refused like
// a bad file: the 188 built-in records stay and one crash-report box appears.
TEST_F(CountryListAtStart, AFileOfOtherFieldsIsRefused)
{
    ClientDataSet other;
    other.createDataSet(
        tk::dataset::Fields({tk::dataset::FieldDef{"Name", tk::values::ValueKind::String, 80, false, false, {}}}));
    other.append();
    other.setValue("Name", QString("Nowhere"));
    other.post();
    other.saveToFile(installPath("data/country"));

    TDtm_geral geral;
    EXPECT_EQ(geral.cds_paises().recordCount(), 188);
    EXPECT_EQ(messages.boxesOf(tk::ui::MessageStyle::CrashReport).size(), 1);
}

} // namespace
