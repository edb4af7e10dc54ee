#pragma once

#include "client/testsupport/mainwindowfixture.h"

#include "platform/db/query.h"
#include "platform/ui/forms/editform.h"
#include "platform/ui/guard.h"
#include "platform/ui/modal.h"
#include "platform/ui/testing/formdriver.h"
#include "shared/interface/rightsgroups.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

// The main window on a real server, signed in as the first administrator, with the edit forms
// plugged into its commands. A test plays the user inside the modal forms it opens.
class EditFormsFixture : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        createWindow();
    }

    // As a click runs a command: under the guard, which ends a silent abort quietly.
    static void run(const std::function<void()>& command) { tk::ui::runGuarded(command, "test"); }

    // Runs a command that opens an edit form; play acts on it. Returns whether the form was still
    // up when play had finished (a form play leaves open is closed by its frame afterwards).
    bool withForm(const std::function<void()>& command, const std::function<void(tk::ui::EditForm&)>& play)
    {
        bool stayedOpen = false;
        bool opened = false;
        tk::ui::ScopedModalHandler handler([&](QDialog& dialog) {
            if (opened)
                return nestedDialog(dialog);
            opened = true;
            QPointer<QDialog> alive(&dialog);
            play(static_cast<tk::ui::EditForm&>(dialog));
            stayedOpen = alive && dialog.isVisible();
            if (stayedOpen)
                dialog.close();
        });
        run(command);
        EXPECT_TRUE(opened) << "the command opened no form";
        return stayedOpen;
    }
    // A dialog the form itself opens (a nested form, a file dialog); closed unless a test answers it.
    std::function<void(QDialog&)> nestedDialog = [](QDialog& dialog) { dialog.close(); };

    // Opens a dataset, or fetches it again, as its list form does when shown.
    static void showList(tk::dataset::ClientDataSet& ds)
    {
        if (ds.isActive())
            ds.refresh();
        else
            ds.open();
    }

    static void typeInto(QWidget* box, const QString& text)
    {
        ASSERT_NE(box, nullptr);
        auto* edit = qobject_cast<QLineEdit*>(box);
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        tk::ui::testing::typeText(*edit, text);
    }

    // Chooses an entry of a list box with the keys, as a user does.
    static void choose(QWidget* box, const QString& text)
    {
        auto* combo = qobject_cast<QComboBox*>(box);
        ASSERT_NE(combo, nullptr);
        const int index = combo->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        QTest::keyClick(combo, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(combo, Qt::Key_Down);
    }

    // A user type that holds every right, c_1 ... c_60.
    static void addTypeWithEveryRight(int code, const QString& name)
    {
        exec(QStringLiteral("insert into tipusu (c_codtipusu, c_tipousu, c_excluido) values (%1, '%2', false)")
                 .arg(code)
                 .arg(name));
        QStringList all;
        for (int n = 1; n <= tk::iface::kRightCount; ++n)
            all << QStringLiteral("c_%1=true").arg(n);
        exec(QStringLiteral("update tipusu set %1 where c_codtipusu=%2").arg(all.join(',')).arg(code));
    }

    int applies() const { return int(providerCalls.calls().filter("AS_ApplyUpdates").size()); }
};
