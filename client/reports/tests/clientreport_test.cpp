/*
 * Tests the client report end to end on the fixture's server: which clients and orders it prints,
 * how it is started from the report form, the contact print and the client list, its page counters
 * and title, its preview settings and its print-to-file output. SetUp adds clients and orders to
 * the fixture's data and then builds the report module. createWindow hands that module to the
 * window's report commands, so a test must call createWindow before it uses those commands. Checks
 * read the previews the fixture records, through its texts and after helpers.
 */
#include "client/connection/countrylist.h"
#include "client/reports/dtm_reports.h"
#include "client/reports/form_r_clientes.h"
#include "client/reports/reportpreview.h"
#include "client/reports/tests/orderreportfixture.h"

#include "platform/ui/forms/listform.h"
#include "platform/ui/grid/datagrid.h"
#include "platform/ui/testing/formdriver.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QTemporaryDir>

using tk::client::Tdtm_reports;
using tk::report::ExportFormat;
using tk::report::PreparedReport;

namespace {

// Clients on the server besides the fixture's live 9 "Acme", which has no country and no orders:
// 3 "Carla" of country 2 with a live order 30 and a deleted order 31; 4 "Ana", deleted, with a live
// order 40; 5 "Dora" of a country the list does not know, without orders.
class ClientReport : public OrderReportFixture
{
protected:
    // Built in SetUp after the rows exist. TearDown drops the window first, then this module, then
    // the fixture.
    std::unique_ptr<Tdtm_reports> reports;

    void SetUp() override
    {
        OrderReportFixture::SetUp();
        // Country code 1 prints as the first name and code 2 as the second, as the tests expect;
        // code 99 matches no entry.
        tk::client::fillCountryList(geral->cds_paises(), {"Brazil", "Canada", "Denmark"});
        addClient(3, "Carla", "2", false);
        addClient(4, "Ana", "1", true);
        addClient(5, "Dora", "99", false);
        // Order 31 is deleted, and order 40 belongs to the deleted client 4, so the all-clients
        // report lists only order 30.
        addClientOrder(30, 3, false);
        addClientOrder(31, 3, true);
        addClientOrder(40, 4, false);
        reports = std::make_unique<Tdtm_reports>(*geral, *relats);
    }

    void TearDown() override
    {
        window.reset();
        reports.reset();
        OrderReportFixture::TearDown();
    }

    void createWindow()
    {
        OrderReportFixture::createWindow();
        window->commands().reports().setClientReportModule(*reports);
    }

    // The technical notes are made from the name. The first test looks for client 3's notes this
    // way.
    static void addClient(int code, const QString& name, const QString& country, bool deleted)
    {
        exec(QStringLiteral("insert into clientes (c_codcli, c_nome, c_country, c_technotes, c_excluido) "
                            "values (%1, '%2', %3, 'Notes of %2', %4)")
                 .arg(code)
                 .arg(name, country, deleted ? "true" : "false"));
    }
    // Every order gets the same registration time, which the tests expect printed as 3/5/24
    // 2:07:09 PM.
    static void addClientOrder(int order, int client, bool deleted)
    {
        exec(QStringLiteral("insert into taskarions (c_codwork, c_datareg, c_codcli, c_excluido) "
                            "values (%1, '2024-03-05 14:07:09.000', %2, %3)")
                 .arg(order)
                 .arg(client)
                 .arg(deleted ? "true" : "false"));
    }

    // Prints every client from the report form, as the user does.
    void printAllClients()
    {
        createWindow();
        // The handler runs while the form is modal. Print must leave the form open and Cancel must
        // reject it, so the single preview comes from the one Print.
        onDialog = [](QDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Report - Clients");
            bool closed = false;
            QObject::connect(&dialog, &QDialog::rejected, [&] { closed = true; });
            tk::ui::testing::clickButton(static_cast<QWidget&>(dialog), "&Print");
            EXPECT_FALSE(closed) << "the form stays open after printing";
            tk::ui::testing::clickButton(static_cast<QWidget&>(dialog), "&Cancel");
            EXPECT_TRUE(closed);
        };
        window->commands().reports().ShowClientReport();
        ASSERT_EQ(previews.size(), 1u);
    }

    // The texts of each client's work-order lines, client after client, without the page footers.
    static QList<QStringList> orderLines(const PreparedReport& report)
    {
        QList<QStringList> out;
        bool inOrders = false;
        // Each "Record date:" caption opens a new list. The expected lists, one per client even
        // for clients without orders, mean that every client block carries that caption.
        for (const QString& t : texts(report)) {
            // A client's details block stops the collecting until its next "Record date:" caption.
            if (t == "Client Details") {
                inOrders = false;
            } else if (t == "Record date:") {
                inOrders = true;
                out << QStringList();
            } else if (inOrders && t != "Taskarion" && !t.startsWith("Page ")) {
                out.last() << t;
            }
        }
        return out;
    }
};

TEST_F(ClientReport, AllClientsLeaveOutTheDeletedOnesAndListOnlyLiveOrders)
{
    printAllClients();
    const PreparedReport& report = previews[0];
    // Client 4 is deleted, so three names remain, in the report's order, with the fixture's client
    // 9 last.
    EXPECT_EQ(after(report, "Name:"), (QStringList{"Carla", "Dora", "Acme"}));
    // Client 3 has country 2; client 5 has country 99, which has no entry; client 9 has none.
    EXPECT_EQ(after(report, "Country:"), (QStringList{"Canada", "", ""})) << "an unknown country prints empty";
    EXPECT_TRUE(texts(report).contains("Notes of Carla"));
    // Only client 3 has a live order; its order 31 is deleted.
    EXPECT_EQ(orderLines(report), (QList<QStringList>{{"30", "3/5/24 2:07:09 PM"}, {}, {}}))
        << "a client without orders prints its details alone";
}

TEST_F(ClientReport, PrintContactPrintsADeletedClientWithItsLiveOrders)
{
    createWindow();
    // PrintContact prints a client by code even when the client is deleted, with only its live
    // orders.
    window->commands().reports().PrintContact(4);
    window->commands().reports().PrintContact(3);
    ASSERT_EQ(previews.size(), 2u);
    EXPECT_EQ(after(previews[0], "Name:"), QStringList{"Ana"});
    EXPECT_EQ(after(previews[0], "Country:"), QStringList{"Brazil"});
    EXPECT_EQ(orderLines(previews[0]), (QList<QStringList>{{"40", "3/5/24 2:07:09 PM"}}));
    // The second call must select client 3 anew instead of reusing client 4's rows.
    EXPECT_EQ(after(previews[1], "Name:"), QStringList{"Carla"}) << "each print selects anew";
}

TEST_F(ClientReport, PrintContactOfTheClientListPrintsTheSelectedClient)
{
    createWindow();
    onDialog = [](QDialog& dialog) {
        // ShowList opens the client list as a modal ListForm. The handler makes the row with the
        // checked name current and presses Print Contact, which previews that row's client.
        auto* list = qobject_cast<tk::ui::ListForm*>(&dialog);
        ASSERT_NE(list, nullptr);
        const QAbstractItemModel& model = *list->grid()->model();
        const int name = list->grid()->columnOf("C_Nome");
        for (int row = 0; row < model.rowCount(); ++row)
            if (model.index(row, name).data().toString() == "Carla")
                list->grid()->setCurrentIndex(model.index(row, name));
        tk::ui::testing::clickButton(static_cast<QWidget&>(dialog), "&Print Contact");
        // Rejecting closes the list without picking a row, so ShowList returns with one preview
        // made.
        dialog.reject();
    };
    QString name;
    bool picked = false;
    window->commands().ShowList(tk::client::EntityKind::Client, 2, name, picked);
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(after(previews[0], "Name:"), QStringList{"Carla"});
}

TEST_F(ClientReport, EveryPageCountsThePagesAndTheTitleShowsTheActiveCompany)
{
    // An active company puts its name into the title.
    addCompany(1, "Fixit Ltd", true);
    printAllClients();
    const PreparedReport& report = previews[0];
    ASSERT_GE(report.pageCount(), 2) << "a client takes most of a page";
    QStringList footers;
    for (const QString& t : texts(report))
        if (t.startsWith("Page "))
            footers << t;
    QStringList expected;
    // The counters must read "Page 1 of N" through "Page N of N", one per page and in order; with
    // 3 pages that is three strings.
    for (int n = 1; n <= report.pageCount(); ++n)
        expected << QStringLiteral("Page %1 of %2").arg(n).arg(report.pageCount());
    EXPECT_EQ(footers, expected);
    EXPECT_EQ(texts(report).count("Fixit Ltd"), 1) << "once, in the title";
    EXPECT_EQ(texts(report).count("Client Report"), 1);
    EXPECT_TRUE(report.preview.maximized);
    EXPECT_TRUE(report.preview.pageWidthZoom);
    EXPECT_TRUE(report.preview.outlineVisible);
}

TEST_F(ClientReport, ThePreviewOpensMaximisedAtPageWidthWithItsPagesOutlined)
{
    PreviewLook look;
    onPreview = [&](tk::report::PreviewDialog& preview) { look = lookOf(preview); };
    printAllClients();
    EXPECT_TRUE(look.maximized);
    EXPECT_NEAR(look.widthLeft, 8, 2) << "the page fills the width of the view";
    // The outline has one entry per page, "Page 1" to "Page N".
    QStringList pages;
    for (int n = 1; n <= previews[0].pageCount(); ++n)
        pages << QStringLiteral("Page %1").arg(n);
    EXPECT_EQ(look.outline, pages);
}

TEST_F(ClientReport, ThePreviewPrintsToFilesOnePagePerLinkedFile)
{
    QTemporaryDir out;
    const QString first = out.filePath("clients.xhtml");
    onPreview = [&](tk::report::PreviewDialog& preview) {
        // The first seam always returns the path in first, whatever it is asked.
        preview.setSeams({[&](const QString&, const QString&, bool) { return first; }, {}, {}, {}});
        EXPECT_TRUE(preview.exportTo(ExportFormat::XhtmlPages));
    };
    printAllClients();
    // The preview must have been offered the client report's device list.
    EXPECT_EQ(previewExports[0], tk::client::clientReportDevices());
    const int pages = previews[0].pageCount();
    // XHTML pages writes one file per page, and the directory holds nothing else.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files).size(), pages);
    // Each page after the first adds _N before the suffix, so with 3 pages the last file is
    // clients_3.xhtml, and its "<<" link points to clients_2.xhtml. Client 9 is listed last, so
    // its name is on that page.
    QFile last(out.filePath(QStringLiteral("clients_%1.xhtml").arg(pages)));
    ASSERT_TRUE(last.open(QIODevice::ReadOnly));
    const QByteArray page = last.readAll();
    EXPECT_TRUE(page.contains(QStringLiteral("<a href=\"clients_%1.xhtml\">&lt;&lt;</a>").arg(pages - 1).toUtf8()));
    EXPECT_TRUE(page.contains("Acme"));
}

} // namespace
