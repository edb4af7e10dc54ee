#pragma once

#include "client/mainwindow/statuspanels.h"
#include "client/testsupport/mainwindowfixture.h"

#include "platform/db/query.h"
#include "platform/ui/guard.h"
#include "platform/ui/modal.h"

#include <QDialog>
#include <QHash>

#include <functional>

// The main window on a real server with work orders, parts and part lines written straight into the
// database, and the forms the commands open driven by name.
class SearchFixture : public MainWindowFixture
{
protected:
    using FormStep = std::function<void(QDialog&)>;

    // A work order registered at the given time ("2024-03-05 08:00:00.000").
    static void addOrder(int code, const char* registered, int client = 0, int status = 0, bool deleted = false)
    {
        exec(QStringLiteral("insert into taskarions (c_codwork, c_datareg, c_codcli, c_status, c_excluido) "
                            "values (%1, '%2', %3, %4, %5)")
                 .arg(code)
                 .arg(QLatin1String(registered))
                 .arg(client)
                 .arg(status)
                 .arg(deleted ? "true" : "false"));
    }

    static void addPart(int part, double stock, bool deleted = false)
    {
        exec(QStringLiteral(
                 "insert into parts (c_codpart, c_description, c_quantidade, c_excluido) values (%1, 'P', %2, %3)")
                 .arg(part)
                 .arg(stock)
                 .arg(deleted ? "true" : "false"));
    }

    static void addLine(int order, int seq, int part, double quantity)
    {
        exec(QStringLiteral("insert into suplies (c_codorder, c_seqitem, c_seqsuplie, c_codsuplie, c_qtde, c_excluido) "
                            "values (%1, 1, %2, %3, %4, false)")
                 .arg(order)
                 .arg(seq)
                 .arg(part)
                 .arg(quantity));
    }

    static QVariant stored(const QString& sql)
    {
        const auto session = tk::server::ConnectDatabase();
        tk::db::Query q(*session);
        q.setSql(sql);
        q.open();
        return q.eof() ? QVariant() : q.value(0);
    }

    static double stock(int part)
    {
        return stored(QStringLiteral("select c_quantidade from parts where c_codpart=%1").arg(part)).toDouble();
    }

    // As a click runs a command: under the guard, which ends a silent abort quietly.
    static void run(const std::function<void()>& command) { tk::ui::runGuarded(command, "test"); }

    // The codes the work-order list holds, in its order.
    QList<int> listed()
    {
        QList<int> codes;
        auto& orders = taskarions->Cds_Taskarions();
        if (!orders.isActive())
            return codes;
        for (orders.first(); !orders.eof(); orders.next())
            codes << orders.value("C_CodWork").toInt();
        return codes;
    }

    QString countPanel() const { return window->fcStatusBar1().text(0); }

    // Each form that comes up runs the step named after it; a form without one is cancelled.
    void onForm(const QString& objectName, FormStep step) { m_steps.insert(objectName, std::move(step)); }

    tk::ui::ScopedModalHandler modalHandler{[this](QDialog& dialog) {
        const auto step = m_steps.value(dialog.objectName());
        if (step)
            step(dialog);
    }};

private:
    QHash<QString, FormStep> m_steps;
};
