#pragma once

#include "client/orderform/orderformhost.h"
#include "client/testsupport/mainwindowfixture.h"

#include "platform/db/query.h"
#include "platform/ui/guard.h"
#include "platform/ui/modal.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <deque>

// The main window on a real server with a little master data, and a script of what the user does
// in each form that comes up, in order: the form's name and the steps taken in it. A form its
// step leaves up is closed through its frame.
class OrderFormFixture : public MainWindowFixture
{
protected:
    struct Step
    {
        QString form;
        std::function<void(QDialog&)> act;
    };
    std::deque<Step> script;
    QStringList shownForms;

    void SetUp() override
    {
        MainWindowFixture::SetUp();
        exec("insert into clientes (c_codcli, c_nome, c_excluido) values (4, 'Acme', false)");
        exec("insert into techs (c_codtech, c_nome, c_excluido) values (6, 'Ana', false)");
        exec("insert into status (c_codstatus, c_nome, c_excluido) values (1, 'Open', false)");
        exec("insert into categoria (c_codcatego, c_categoria, c_excluido) values (2, 'Repair', false)");
        exec("insert into parts (c_codpart, c_description, c_varejo, c_excluido) values (3, 'Fan', 2.5, false)");
        exec("insert into serviceslist (c_codservice, c_descricao, c_excluido) values (8, 'Visit', false)");
        exec("insert into travelrate (c_codtravelrate, c_description, c_excluido) values (9, 'City', false)");
        // A clerk who may look and start orders but not save them.
        exec("insert into tipusu (c_codtipusu, c_tipousu, c_excluido, c_1, c_2, c_3) values (5, 'Clerk', false, true, "
             "true, false)");
        createWindow();
    }

    void TearDown() override
    {
        EXPECT_TRUE(script.empty()) << "forms that never came up: " << script.front().form.toStdString();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MainWindowFixture::TearDown();
    }

    tk::ui::ScopedModalHandler modal{[this](QDialog& form) {
        shownForms << form.objectName();
        if (script.empty()) {
            ADD_FAILURE() << "unexpected form " << form.objectName().toStdString();
            return;
        }
        Step step = std::move(script.front());
        script.pop_front();
        EXPECT_EQ(form.objectName(), step.form);
        if (step.act)
            step.act(form);
    }};

    void then(const QString& form, std::function<void(QDialog&)> act = {}) { script.push_back({form, std::move(act)}); }

    // As a click runs a command: under the guard, which ends a silent abort quietly.
    static void run(const std::function<void()>& command) { tk::ui::runGuarded(command, "test"); }

    static void click(QDialog& form, const char* button)
    {
        auto* b = form.findChild<QAbstractButton*>(QString::fromLatin1(button));
        ASSERT_TRUE(b) << button;
        b->click();
    }

    // Types into a box as a user does, then leaves it.
    static void type(QDialog& form, const char* box, const QString& text)
    {
        auto* edit = form.findChild<QLineEdit*>(QString::fromLatin1(box));
        ASSERT_TRUE(edit) << box;
        edit->selectAll();
        QTest::keyClicks(edit, text);
        emit edit->editingFinished();
    }

    static QString textOf(QDialog& form, const char* name)
    {
        QWidget* w = form.findChild<QWidget*>(QString::fromLatin1(name));
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            return edit->text();
        return w ? w->property("text").toString() : QStringLiteral("<none>");
    }

    static QVariant stored(const QString& sql)
    {
        const auto session = tk::server::ConnectDatabase();
        tk::db::Query q(*session);
        q.setSql(sql);
        q.open();
        return q.eof() ? QVariant() : q.value(0);
    }
    static int count(const QString& table, const QString& where = QStringLiteral("1=1"))
    {
        return stored(QStringLiteral("select count(*) from %1 where %2").arg(table, where)).toInt();
    }

    tk::dataset::ClientDataSet& orders() { return taskarions->Cds_Taskarions(); }

    // An order with its items, each with one part line, written straight into the tables.
    static void storeOrder(int order, const QStringList& items)
    {
        exec(QStringLiteral("insert into taskarions (c_codwork, c_datareg, c_codcli, c_excluido, c_seqitens) "
                            "values (%1, '2024-03-05 09:00:00.000', 4, false, %2)")
                 .arg(order)
                 .arg(items.size()));
        for (int i = 0; i < items.size(); ++i) {
            exec(QStringLiteral("insert into items (c_codorder, c_seqitem, c_description, c_excluido, c_newseqsuplies) "
                                "values (%1, %2, '%3', false, 1)")
                     .arg(order)
                     .arg(i + 1)
                     .arg(items[i]));
            exec(
                QStringLiteral("insert into suplies (c_codorder, c_seqitem, c_seqsuplie, c_codsuplie, c_qtde, c_preco, "
                               "c_desc, c_excluido) values (%1, %2, 1, 3, 1, 2.5, 'Fan', false)")
                    .arg(order)
                    .arg(i + 1));
        }
    }

    // The list fetched again and standing on the order.
    void standOn(int order)
    {
        orders().refresh();
        ASSERT_TRUE(orders().locate(QStringLiteral("C_CodWork"), order)) << order;
    }

    // The order's items fetched and its first item current, with its lines, as the item form
    // leaves them.
    void standOnFirstItem(int order)
    {
        standOn(order);
        geral->Selecionar_Items_Taskarion(order);
        auto& items = taskarions->cds_items();
        if (items.isActive())
            items.refresh();
        else
            items.open();
        geral->Selecionar_Suplies(order, 1);
        taskarions->cds_suplies().refresh();
        geral->Selecionar_items_servico(order, 1);
        taskarions->cds_workservices().refresh();
    }
};
