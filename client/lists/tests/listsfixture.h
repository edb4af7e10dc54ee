#pragma once

#include "client/lists/form_stock.h"
#include "client/testsupport/mainwindowfixture.h"

#include "platform/ui/forms/listform.h"
#include "platform/ui/forms/rowcommands.h"
#include "platform/ui/guard.h"
#include "platform/ui/modal.h"

#include <QDialog>
#include <functional>

// The main window on a real server, with the lists opened through its commands and a user who plays
// each dialog that comes up: the list first, then any stock dialog it opens.
class ListsFixture : public MainWindowFixture
{
protected:
    using ListPlay = std::function<void(tk::ui::ListForm&)>;
    using StockPlay = std::function<void(tk::client::TForm_stock&)>;

    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // A type with every right but the stock right and the company edit right.
        exec("insert into tipusu (c_codtipusu, c_tipousu, c_excluido) values (5, 'Clerk', false)");
        createWindow();
    }

    // Opens the entity's list in the mode through the main window's list command.
    tk::ui::Pick showList(tk::client::EntityKind kind, int mode, const ListPlay& playList,
                          const StockPlay& playStock = {})
    {
        tk::ui::ScopedModalHandler handler([&](QDialog& dialog) {
            if (auto* list = qobject_cast<tk::ui::ListForm*>(&dialog))
                playList(*list);
            else if (auto* stock = qobject_cast<tk::client::TForm_stock*>(&dialog); stock && playStock)
                playStock(*stock);
        });
        tk::ui::Pick pick;
        tk::ui::runGuarded([&] { pick.code = window->commands().ShowList(kind, mode, pick.name, pick.picked); },
                           "test");
        return pick;
    }
};
