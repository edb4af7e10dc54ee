/*
 * Sets up report tests on a real database. fillOrders writes work orders, their items and their
 * part lines, and registers a provider with item and part-line queries nested under it as details.
 * It then attaches the orders dataset to that provider. text and band build the pieces of a
 * definition, and prepare runs the engine over "orders" with "$" as the currency. texts and find
 * read a prepared page back, so fillOrders must run before prepare.
 */
#pragma once

#include "platform/dataset/tests/clientfixture.h"
#include "platform/report/engine.h"

// Work orders with items and part lines in a real database, read through a provider with nested
// detail datasets, and helpers to build small definitions over them.
class ReportFixture : public ClientFixture
{
protected:
    // The master dataset. fillOrders attaches it to the provider, and prepare hands it to the
    // engine under the name "orders".
    tk::dataset::ClientDataSet orders;

    static tk::report::ReportObject text(const QString& t, QRectF rect, bool stretch = false)
    {
        tk::report::ReportObject o;
        o.text = t;
        o.rect = rect;
        o.stretch = stretch;
        return o;
    }

    static tk::report::Band band(const QString& name, double height, std::vector<tk::report::ReportObject> objects)
    {
        tk::report::Band b;
        b.name = name;
        b.height = height;
        b.objects = std::move(objects);
        return b;
    }

    // Orders 1..n; each has `items` items of which each has the part lines (amount, price) given.
    void fillOrders(int n, int items, const QList<std::pair<double, double>>& lines)
    {
        addWorkOrders(n);
        for (int o = 1; o <= n; ++o)
            for (int i = 1; i <= items; ++i) {
                // Items are numbered per order, so "item 2.3" is the third item of order 2. Every
                // item gets the same part lines, numbered from 1 in the order given.
                exec("insert into items values (:p1, :p2, :p3, 0, null, false)",
                     {o, i, QStringLiteral("item %1.%2").arg(o).arg(i)});
                for (int l = 0; l < lines.size(); ++l)
                    exec("insert into suplies values (:p1, :p2, :p3, 7, :p4, :p5, 'part', false)",
                         {o, i, l + 1, lines[l].first, lines[l].second});
            }
        tk::dataset::Provider& report =
            addProvider("dsp_r_taskarions", "select C_codwork, c_shortdescription from taskarions order by c_codwork");
        // The query is held by the fixture's queries list rather than on the stack, so it lives on
        // after this method returns.
        queries.push_back(std::make_unique<tk::db::Query>(*db));
        // :C_CodWork carries the name of the order's c_codwork field, and the next query's
        // parameters carry the item row's field names.
        queries.back()->setSql("select c_codorder, c_seqitem, c_description from items "
                               "where (c_codorder=:C_CodWork) order by c_seqitem");
        tk::db::Query& itemQuery = *queries.back();
        queries.push_back(std::make_unique<tk::db::Query>(*db));
        queries.back()->setSql("select c_seqsuplie, c_qtde, c_preco from suplies "
                               "where (c_codorder=:c_codorder) and (c_seqitem=:c_seqitem) order by c_seqsuplie");
        // Items hang under orders, and part lines hang under items.
        report.addDetail("qry_r_items", itemQuery).addDetail("qry_r_suplies", *queries.back());
        attach(orders, "dsp_r_taskarions");
        // The part-line dataset sits two nesting levels below the orders dataset.
        auto* lineSet = orders.nestedDataSet("qry_r_items")->nestedDataSet("qry_r_suplies");
        lineSet->addCalculatedField("clc_total", tk::values::ValueKind::Float);
        // clc_total is amount times price for each line, so a line (2, 3.5) totals 7.
        lineSet->setOnCalcFields([](tk::dataset::ClientDataSet& ds) {
            ds.setValue("clc_total", ds.value("c_qtde").toDouble() * ds.value("c_preco").toDouble());
        });
    }

    tk::report::PreparedReport prepare(const tk::report::ReportDefinition& def)
    {
        // The definition's dataset name "orders" is bound to the fixture's dataset. The currency
        // is set to "$" so that money formats print "$" in these tests.
        tk::report::ReportEngine engine(def, {{"orders", &orders}});
        engine.setCurrencySymbol("$");
        return engine.prepare();
    }

    // Only text items are kept, in the order they lie on the page.
    static QStringList texts(const tk::report::Page& page)
    {
        QStringList out;
        for (const auto& item : page.items)
            if (item.kind == tk::report::PageItem::Kind::Text)
                out << item.text;
        return out;
    }

    // Returns the first item whose text equals t, or nullptr. The pointer points into page and is
    // valid only while that page lives.
    static const tk::report::PageItem* find(const tk::report::Page& page, const QString& t)
    {
        for (const auto& item : page.items)
            if (item.text == t)
                return &item;
        return nullptr;
    }
};
