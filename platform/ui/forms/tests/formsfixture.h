#pragma once

#include "platform/dataset/tests/clientfixture.h"

#include "platform/ui/modal.h"
#include "platform/ui/testing/messagerecorder.h"

#include <QDialog>

// Things with a unique name (a second row of a name is refused by the database) and their parts, each
// on its provider; a new thing takes the next code when it is posted.
class FormsFixture : public ClientFixture
{
protected:
    tk::dataset::ClientDataSet things, parts;
    tk::ui::testing::MessageRecorder messages;

    FormsFixture()
    {
        exec("create table things (c_code integer primary key, c_name varchar(50) not null unique, "
             "c_flag boolean, c_when timestamp)");
        exec("create table thingparts (c_thing integer, c_seq integer, c_text varchar(50), primary key (c_thing, "
             "c_seq))");
        exec("insert into things values (1, 'Anvil', false, null), (2, 'Bell', true, null)");
        addProvider("dsp_things", "select * from things order by c_code", {"c_code"});
        addProvider("dsp_parts", "select * from thingparts order by c_thing, c_seq", {"c_thing", "c_seq"});
        attach(things, "dsp_things");
        attach(parts, "dsp_parts");
        things.setBeforePost([this](tk::dataset::ClientDataSet& ds) {
            if (ds.value("c_code").isNull() || ds.value("c_code").toInt() == 0)
                ds.setValue("c_code", scalar("select coalesce(max(c_code), 0) + 1 from things").toInt());
        });
        things.open();
        parts.open();
    }

    QStringList names() const
    {
        QStringList out;
        tk::db::Query q(*db);
        q.setSql("select c_name from things order by c_code");
        q.open();
        for (; !q.eof(); q.next())
            out << q.value(0).toString();
        return out;
    }
};
