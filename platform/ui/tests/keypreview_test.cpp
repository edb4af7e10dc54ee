/*
 * Drives a window that has a KeyPreview hook with real key events through ModalScript. It checks
 * that the key which opens a modal form runs its command once: whatever keys close the form, when
 * the form has a hook of its own, when the key is held down, and when a control acts on it first
 * and passes it on. Each press made after the form has closed must run the command again.
 */
#include "platform/ui/keypreview.h"
#include "platform/ui/testing/modalscript.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using tk::ui::KeyPreview;
using tk::ui::testing::holdKey;
using tk::ui::testing::ModalScript;
using tk::ui::testing::pressKey;
using tk::ui::testing::typeKeys;

namespace {

// A window whose F6 opens a form with a text box and "&Ok", as a list adds a row: the key reaches a
// control nested a few levels down, which leaves it to its parents.
class KeyPreviewTest : public ::testing::Test
{
protected:
    QWidget window;
    QLineEdit* focused = nullptr;
    int commands = 0;
    QStringList typedInForms;
    // When set, the form gets a KeyPreview of its own whose callback returns false for every key.
    bool formLooksAtKeys = false;

    void SetUp() override
    {
        window.setObjectName("Window");
        QWidget* parent = &window;
        // Three plain widgets stand between the window and the focused box, so a key has several
        // parents to climb.
        for (int level = 0; level < 3; ++level)
            parent = new QWidget(parent);
        focused = new QLineEdit(parent);
        // Read-only, so keys sent to the window change no text here.
        focused->setReadOnly(true);
        // On F6 the hook opens the form; it returns false for every key, F6 included.
        new KeyPreview(window, [this](const QKeyEvent& key) {
            if (key.key() == Qt::Key_F6)
                openForm();
            return false;
        });
        window.show();
        focused->setFocus();
        window.activateWindow();
        // The window must be shown, focused and active, with its events processed, before pressKey
        // can find its QWindow and reach the box.
        QApplication::processEvents();
    }

    void openForm()
    {
        // Counted before exec, whose nested loop is where ModalScript plays the form.
        ++commands;
        QDialog form(&window);
        form.setObjectName("Form");
        auto* box = new QLineEdit(&form);
        auto* ok = new QPushButton("&Ok", &form);
        auto* layout = new QVBoxLayout(&form);
        layout->addWidget(box);
        layout->addWidget(ok);
        QObject::connect(ok, &QPushButton::clicked, &form, &QDialog::accept);
        if (formLooksAtKeys)
            new KeyPreview(form, [](const QKeyEvent&) { return false; });
        form.exec();
        // Read after exec returns, so each closed form adds one entry, which is empty when nothing
        // was typed.
        typedInForms << box->text();
    }
};

struct KeysInsideCase
{
    const char* name;
    std::function<void(QWidget& form)> play;
    const char* typed;
};

void PrintTo(const KeysInsideCase& c, std::ostream* os) { *os << c.name; }

class KeysInsideTheForm : public KeyPreviewTest, public ::testing::WithParamInterface<KeysInsideCase>
{
};

TEST_P(KeysInsideTheForm, DoNotRunTheKeyThatOpenedItAgain)
{
    ModalScript user;
    user.then(GetParam().play);
    pressKey(window, Qt::Key_F6);
    // One command, although the form itself received keys such as Enter or Alt+O.
    EXPECT_EQ(commands, 1);
    EXPECT_TRUE(user.done());
    EXPECT_EQ(user.unexpected(), QStringList{});
    EXPECT_EQ(user.leftUp(), QStringList{});
    EXPECT_EQ(typedInForms, QStringList{GetParam().typed});
}

// Enter triggers the form's default button, Alt+O the mnemonic of "&Ok", and Escape rejects the
// form and leaves its box empty.
INSTANTIATE_TEST_SUITE_P(, KeysInsideTheForm,
                         ::testing::Values(KeysInsideCase{"TextThenEnter",
                                                          [](QWidget& form) {
                                                              typeKeys(form, "abc");
                                                              pressKey(form, Qt::Key_Return);
                                                          },
                                                          "abc"},
                                           KeysInsideCase{"TextThenAltO",
                                                          [](QWidget& form) {
                                                              typeKeys(form, "x");
                                                              pressKey(form, Qt::Key_O, Qt::AltModifier);
                                                          },
                                                          "x"},
                                           KeysInsideCase{"Escape",
                                                          [](QWidget& form) { pressKey(form, Qt::Key_Escape); }, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyPreviewTest, AFormThatLooksAtKeysItselfDoesNotRunTheKeyThatOpenedItAgain)
{
    formLooksAtKeys = true;
    ModalScript user;
    // Closes the form without any key, so the only key that goes through both hooks is the F6 that
    // opened it.
    user.then([](QWidget& form) { static_cast<QDialog&>(form).accept(); });
    pressKey(window, Qt::Key_F6);
    EXPECT_EQ(commands, 1);
    EXPECT_EQ(user.unexpected(), QStringList{});
}

TEST_F(KeyPreviewTest, AKeyHeldDownRunsItsCommandOnce)
{
    ModalScript user;
    user.then([](QWidget& form) { pressKey(form, Qt::Key_Escape); });
    // A press, then five releases and presses marked as auto-repeat, then a final release.
    holdKey(window, Qt::Key_F6, 5);
    EXPECT_EQ(commands, 1);
    EXPECT_EQ(user.unexpected(), QStringList{});
}

TEST_F(KeyPreviewTest, EachPressAfterTheFormClosedRunsItsCommand)
{
    ModalScript user;
    for (const char* text : {"one", "two"})
        user.then([text](QWidget& form) {
            typeKeys(form, text);
            pressKey(form, Qt::Key_Return);
        });
    // A key the control takes comes first each time, as the cursor keys of a user moving about.
    for (int i = 0; i < 2; ++i) {
        pressKey(window, Qt::Key_Left);
        pressKey(window, Qt::Key_F6);
    }
    // Two presses after closed forms give two commands, and each form got its own step's text.
    EXPECT_EQ(commands, 2);
    EXPECT_EQ(typedInForms, (QStringList{"one", "two"}));
    EXPECT_EQ(user.unexpected(), QStringList{});
}

// A control that opens a form of its own on a key and then leaves the key to its parents, as the
// tree of a grouped list did with Enter.
class OpensAFormAndPassesTheKeyOn : public QObject
{
public:
    explicit OpensAFormAndPassesTheKeyOn(std::function<void()> open)
        : m_open(std::move(open))
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The form opens from inside the filter, before the box sees F7; returning false then lets
        // the key go on to the box and its parents.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F7)
            m_open();
        return false;
    }

private:
    std::function<void()> m_open;
};

TEST_F(KeyPreviewTest, AKeyWithWhichAControlOpenedAFormIsLookedAtOnceOnItsWayToTheParents)
{
    int looked = 0;
    // A second hook on the same window, counting the F7 presses it sees.
    new KeyPreview(window, [&looked](const QKeyEvent& key) {
        looked += key.key() == Qt::Key_F7;
        return false;
    });
    OpensAFormAndPassesTheKeyOn control([this] { openForm(); });
    focused->installEventFilter(&control);
    ModalScript user;
    user.then([](QWidget& form) {
        typeKeys(form, "abc");
        pressKey(form, Qt::Key_Return);
    });
    pressKey(window, Qt::Key_F7);
    // The counting hook saw F7 once, although the form was opened and closed while the key was on
    // its way.
    EXPECT_EQ(looked, 1);
    EXPECT_EQ(typedInForms, QStringList{"abc"});
    EXPECT_EQ(user.unexpected(), QStringList{});
}

} // namespace
