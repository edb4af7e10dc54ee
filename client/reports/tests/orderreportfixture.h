#pragma once

#include "client/reports/dtm_relats.h"
#include "client/testsupport/mainwindowfixture.h"

#include "platform/report/preparedfile.h"
#include "platform/report/valueformat.h"
#include "platform/report/widgets/previewdialog.h"
#include "platform/ui/modal.h"

#include "platform/report/widgets/pageview.h"

#include <QPrinter>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

// The main window and the report module on a real server, with helpers that write work orders,
// items and lines into the server's database and keep every report preview the client shows.
class OrderReportFixture : public MainWindowFixture
{
protected:
    std::unique_ptr<tk::client::Tdtm_relats> relats;
    std::vector<tk::report::PreparedReport> previews;
    std::vector<std::vector<tk::report::ExportFormat>> previewExports;
    // What a test does with a preview while it is up (the report is kept in any case).
    std::function<void(tk::report::PreviewDialog&)> onPreview;
    // What a test does with any other dialog.
    std::function<void(QDialog&)> onDialog;
    tk::ui::ScopedModalHandler modal{[this](QDialog& dialog) {
        if (auto* preview = qobject_cast<tk::report::PreviewDialog*>(&dialog)) {
            previews.push_back(preview->report());
            // Whatever a report shows, saved, opens again within what the reader allows.
            QTemporaryDir saved;
            const QString file = saved.filePath("report.tkr");
            tk::report::savePreparedReport(preview->report(), file);
            EXPECT_TRUE(tk::report::loadPreparedReport(file) == preview->report());
            previewExports.push_back(preview->exportFormatsOffered());
            if (onPreview)
                onPreview(*preview);
        } else if (onDialog) {
            onDialog(dialog);
        }
    }};

    void SetUp() override
    {
        MainWindowFixture::SetUp();
        geral->usuario_valido("admin", "pw");
        exec("insert into status (c_codstatus, c_nome, c_excluido) values (1, 'Open', false), (2, 'Closed', false)");
        exec("insert into clientes (c_codcli, c_nome, c_excluido) values (9, 'Acme', false)");
        relats = std::make_unique<tk::client::Tdtm_relats>(*geral);
    }

    void TearDown() override
    {
        window.reset();
        relats.reset();
        MainWindowFixture::TearDown();
    }

    void createWindow()
    {
        MainWindowFixture::createWindow();
        window->commands().reports().setReportModule(*relats);
    }

    struct Order
    {
        int code;
        QString registered = "2024-03-05 08:00:00.000";
        QString priority = "0"; // SQL: "null" for none
        bool deleted = false;
        int status = 1;
    };
    static void addOrder(const Order& o)
    {
        exec(QStringLiteral("insert into taskarions (c_codwork, c_datareg, c_codcli, c_shortdescription, c_status, "
                            "c_prioridade, c_agendado, c_excluido) values (%1, '%2', 9, 'Order %1', %3, %4, false, %5)")
                 .arg(o.code)
                 .arg(o.registered)
                 .arg(o.status)
                 .arg(o.priority)
                 .arg(o.deleted ? "true" : "false"));
    }
    static void addOrder(int code) { addOrder(Order{code}); }
    static void addItem(int order, int item)
    {
        exec(QStringLiteral("insert into items (c_codorder, c_seqitem, c_description, c_status, c_excluido) "
                            "values (%1, %2, 'Item %1.%2', 1, false)")
                 .arg(order)
                 .arg(item));
    }
    // A service line of the given hours on a service of the given price.
    static void addService(int order, int item, int seq, double charged, double notCharged, double price, bool hourly)
    {
        const int service = order * 100 + item * 10 + seq;
        exec(QStringLiteral("insert into serviceslist (c_codservice, c_descricao, c_valorcobrado, c_cobradoporhora, "
                            "c_excluido) values (%1, 'Service %1', %2, %3, false)")
                 .arg(service)
                 .arg(price)
                 .arg(hourly ? "true" : "false"));
        exec(QStringLiteral("insert into workservices (c_codorder, c_seqitem, c_seqservice, c_codtaxaservico, "
                            "c_horascobradas, c_horasnaocobradas, c_excluido) values (%1, %2, %3, %4, %5, %6, false)")
                 .arg(order)
                 .arg(item)
                 .arg(seq)
                 .arg(service)
                 .arg(charged)
                 .arg(notCharged));
    }
    static void addPart(int order, int item, int seq, double amount, double price)
    {
        exec(QStringLiteral("insert into suplies (c_codorder, c_seqitem, c_seqsuplie, c_codsuplie, c_qtde, c_preco, "
                            "c_desc, c_excluido) values (%1, %2, %3, 7, %4, %5, 'Part', false)")
                 .arg(order)
                 .arg(item)
                 .arg(seq)
                 .arg(amount)
                 .arg(price));
    }
    static void addCompany(int code, const QString& name, bool active)
    {
        exec(QStringLiteral("insert into corporate (c_codemp, c_empresa, c_details, c_ativa) "
                            "values (%1, '%2', 'Main street 1', %3)")
                 .arg(code)
                 .arg(name)
                 .arg(active ? "true" : "false"));
    }

    // Every text of the report, page after page, in the order printed.
    static QStringList texts(const tk::report::PreparedReport& report)
    {
        QStringList out;
        for (const auto& page : report.pages)
            for (const auto& item : page.items)
                if (item.kind == tk::report::PageItem::Kind::Text)
                    out << item.text;
        return out;
    }
    // The text printed right after each occurrence of a caption, in order.
    static QStringList after(const tk::report::PreparedReport& report, const QString& caption)
    {
        const QStringList all = texts(report);
        QStringList out;
        for (qsizetype i = 0; i + 1 < all.size(); ++i)
            if (all[i] == caption)
                out << all[i + 1];
        return out;
    }
    static QString money(const QString& amount) { return tk::report::systemCurrencySymbol() + amount; }

    // How a preview shows itself once it is up: whether maximised, how many pixels of the view's
    // width the page leaves free, and its outline as shown (pages, the groups indented under them).
    struct PreviewLook
    {
        bool maximized = false;
        int widthLeft = 0;
        QStringList outline;
    };
    static PreviewLook lookOf(tk::report::PreviewDialog& preview)
    {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&preview));
        QCoreApplication::processEvents();
        PreviewLook look;
        look.maximized = preview.isMaximized();
        const auto* view = preview.findChild<QScrollArea*>();
        const auto* page = preview.findChild<tk::report::PageView*>();
        if (view && page)
            look.widthLeft = view->viewport()->width() - page->width();
        const auto* tree = preview.findChild<QTreeWidget*>();
        if (!tree || !tree->isVisible())
            return look;
        const std::function<void(const QTreeWidgetItem*, const QString&)> add = [&](const QTreeWidgetItem* item,
                                                                                    const QString& indent) {
            look.outline << indent + item->text(0);
            for (int i = 0; i < item->childCount(); ++i)
                add(item->child(i), indent + QStringLiteral("  "));
        };
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            add(tree->topLevelItem(i), QString());
        return look;
    }

    // Prints from the preview as its user does, with the Print button of its tool bar, choosing a
    // printer that writes the pages into `pdf`.
    static void printToPdf(tk::report::PreviewDialog& preview, const QString& pdf)
    {
        preview.setSeams({{},
                          [pdf](QPrinter& printer) {
                              printer.setOutputFormat(QPrinter::PdfFormat);
                              printer.setOutputFileName(pdf);
                              return true;
                          },
                          {},
                          {}});
        auto* bar = preview.findChild<QToolBar*>();
        ASSERT_NE(bar, nullptr);
        for (QAction* action : bar->actions())
            if (action->text() == QLatin1String("Print"))
                QTest::mouseClick(bar->widgetForAction(action), Qt::LeftButton);
    }
};
