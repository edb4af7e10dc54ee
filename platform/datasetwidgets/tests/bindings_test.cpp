/*
 * Tests for the field bindings over a fixture of work orders and a filtered category list. Each
 * case parents a control to form, binds it to a field, and then checks what the control shows, the
 * dataset's state and values after simulated input, and the messages sent through editRefused.
 * Controls are destroyed with form at the end of each case.
 */
#include "platform/dataset/tests/clientfixture.h"

#include "platform/datasetwidgets/checkboxbinding.h"
#include "platform/datasetwidgets/combobindings.h"
#include "platform/datasetwidgets/datetimebinding.h"
#include "platform/datasetwidgets/datetimebox.h"
#include "platform/datasetwidgets/lineeditbinding.h"
#include "platform/datasetwidgets/memobinding.h"
#include "platform/datasetwidgets/picturebinding.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace tk::dataset;

namespace {

class BindingTest : public ClientFixture
{
protected:
    ClientDataSet orders, categorias;
    QWidget form;

    // Only order 1 gets a category, priority and start time, so order 2 shows the NULL cases.
    // Category 3 is marked excluded and the filter hides it, which leaves two categories to offer.
    BindingTest()
    {
        addWorkOrders(3);
        exec("update taskarions set c_categoria=2, c_prioridade=2, C_StartDateTime='2026-05-04 09:15:00.000' "
             "where c_codwork=1");
        exec("create table categoria (C_codcatego integer primary key, C_categoria varchar(50), c_excluido boolean)");
        exec("insert into categoria values (1, 'Repair', false), (2, 'Install', false), (3, 'Gone', true)");
        addProvider("dsp_Taskarions", workOrderListSql("where wk.c_excluido=false"), {"C_CodWork"});
        addProvider("dsp_categoria", "select * from categoria order by c_codcatego", {"C_codcatego"});
        attach(orders, "dsp_Taskarions", 10);
        attach(categorias, "dsp_categoria");
        // The filter is set before open, so the list opens already filtered.
        categorias.setFilter("c_excluido=false");
        categorias.open();
        orders.open();
    }

    using State = ClientDataSet::State;
};

TEST_F(BindingTest, ALineEditEntersEditStateOnlyOnAUsersEdit)
{
    auto* edit = new QLineEdit(&form);
    new LineEditBinding(&orders, "c_shortdescription", edit);
    EXPECT_EQ(edit->text(), "Order 1");
    // 250 is the size of C_ShortDescription, which show() copied into maxLength.
    EXPECT_EQ(edit->maxLength(), 250);
    orders.next();
    EXPECT_EQ(edit->text(), "Order 2") << "the control follows the current row";
    EXPECT_EQ(orders.state(), State::Browse) << "loading a row is no edit";

    // keyClicks emits textEdited, the signal the binding treats as the user's edit.
    QTest::keyClicks(edit, "!");
    EXPECT_EQ(orders.state(), State::Edit);
    EXPECT_EQ(orders.value("C_ShortDescription").toString(), "Order 2!");
    // Cancelling reverts the row, and the control shows the old text again.
    orders.cancel();
    EXPECT_EQ(edit->text(), "Order 2");
    EXPECT_EQ(orders.state(), State::Browse);

    // The control is emptied and a key pressed on empty text; a value set in code afterwards must
    // still replace what the control shows.
    edit->clear();
    QTest::keyClick(edit, Qt::Key_Backspace); // a user's edit of nothing into nothing
    orders.edit();
    orders.setValue("c_shortdescription", "set by code");
    EXPECT_EQ(edit->text(), "set by code") << "a value set by a form shows at once";
}

TEST_F(BindingTest, ANumberBoxRefusesTextThatIsNoNumberWhenEditingEnds)
{
    auto* edit = new QLineEdit(&form);
    auto* binding = new LineEditBinding(&orders, "C_RespTecnico", edit);
    QSignalSpy refused(binding, &FieldBinding::editRefused);
    form.show();
    edit->setFocus();
    // "12" parses as an integer, so it reaches the row on each keystroke.
    QTest::keyClicks(edit, "12");
    EXPECT_EQ(orders.value("C_RespTecnico"), QVariant(12));
    // "12x" fails to parse: the row keeps 12 and the binding marks the text pending.
    QTest::keyClicks(edit, "x");
    EXPECT_EQ(orders.value("C_RespTecnico"), QVariant(12)) << "no half-typed value reaches the row";
    // Ending the edit refuses the pending text and puts the row's 12 back into the control.
    emit edit->editingFinished();
    ASSERT_EQ(refused.size(), 1);
    EXPECT_EQ(refused[0][0].toString(), "'12x' is not a valid value for field 'C_RespTecnico'");
    EXPECT_EQ(edit->text(), "12");
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_FALSE(orders.value("C_RespTecnico").isValid()) << "an emptied box stores NULL";
}

TEST_F(BindingTest, AMaskedEditStoresWhatIsTypedAndNullWhenLeftBlank)
{
    addProvider("dsp_clientes", "select * from clientes order by c_codcli", {"C_CodCli"});
    ClientDataSet clientes;
    attach(clientes, "dsp_clientes");
    clientes.open();
    // C_Cidade is a text field here that carries a phone mask.
    auto* edit = new QLineEdit(&form);
    edit->setInputMask("(999) 999-9999");
    new LineEditBinding(&clientes, "C_Cidade", edit);
    EXPECT_EQ(clientes.state(), State::Browse);
    form.show();
    edit->setFocus();
    // Moves the cursor home so the digits fill the mask from its first position.
    edit->home(false);
    QTest::keyClicks(edit, "5551234567");
    EXPECT_EQ(clientes.value("C_Cidade").toString(), "(555) 123-4567");
    // Deleting everything leaves only the literals, which valueText reads as NULL.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_FALSE(clientes.value("C_Cidade").isValid()) << "only the mask's literals left: NULL";
}

TEST_F(BindingTest, AMemoRefusesTextLongerThanItsField)
{
    exec("update clientes set c_nome='Acme' where c_codcli=1");
    addProvider("dsp_clientes", "select * from clientes order by c_codcli", {"C_CodCli"});
    ClientDataSet clientes;
    attach(clientes, "dsp_clientes");
    clientes.open();
    auto* memo = new QPlainTextEdit(&form);
    auto* binding = new MemoBinding(&clientes, "C_Nome", memo);
    QSignalSpy refused(binding, &FieldBinding::editRefused);
    EXPECT_EQ(memo->toPlainText(), "Acme");
    memo->setFocus();
    memo->moveCursor(QTextCursor::End);
    // "Acme Co" is 7 characters, so adding 60 more makes 67, above the field's 50, which is the
    // count the refusal reports.
    QTest::keyClicks(memo, " Co");
    EXPECT_EQ(clientes.value("c_nome").toString(), "Acme Co");
    // A single insert emits one textChanged with the whole 67-character text.
    memo->insertPlainText(QString(60, 'x'));
    ASSERT_EQ(refused.size(), 1);
    EXPECT_EQ(refused[0][0].toString(), "Field 'C_Nome' holds at most 50 characters; the value has 67");
    // The refused insert is undone in the memo, and the row keeps "Acme Co".
    EXPECT_EQ(memo->toPlainText(), "Acme Co");
    EXPECT_EQ(clientes.value("c_nome").toString(), "Acme Co");
}

TEST_F(BindingTest, ACheckBoxStoresTrueOnAClick)
{
    auto* box = new QCheckBox(&form);
    new CheckBoxBinding(&orders, "C_Agendado", box);
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(orders.state(), State::Browse);
    box->click();
    EXPECT_EQ(orders.state(), State::Edit);
    EXPECT_EQ(orders.value("c_agendado"), QVariant(true));
}

TEST_F(BindingTest, ALookUpComboListsTheOtherDatasetAndStoresTheCode)
{
    auto* combo = new QComboBox(&form);
    new LookupComboBinding(&orders, "C_Categoria", combo, &categorias, "C_codcatego", "C_categoria");
    // Order 1 has category 2, shown as its name; only the two unfiltered categories are listed.
    ASSERT_EQ(combo->count(), 2) << "the deleted category is not offered";
    EXPECT_EQ(combo->currentText(), "Install");
    orders.next();
    EXPECT_EQ(combo->currentIndex(), -1) << "no category";
    // activated(0) stands for the user picking the first entry, "Repair", whose code 1 is stored.
    emit combo->activated(0);
    EXPECT_EQ(orders.state(), State::Edit);
    EXPECT_EQ(orders.value("c_categoria"), QVariant(1));
    EXPECT_EQ(combo->currentText(), "Repair");

    // A category posted into the filtered list grows the combo to 3 entries while it keeps its
    // current choice.
    categorias.append();
    categorias.setValue("c_codcatego", 4);
    categorias.setValue("c_categoria", "Audit");
    categorias.setValue("c_excluido", false);
    categorias.post();
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentText(), "Repair");
}

TEST_F(BindingTest, AFixedListComboShowsAndStoresPriorities)
{
    auto* combo = new QComboBox(&form);
    // Items are listed in the order 1, 2, 0, so index 2 stores 0: the stored value comes from the
    // item, not from its position.
    new FixedListComboBinding(&orders, "C_prioridade", combo, {{1, "Medium", {}}, {2, "High", {}}, {0, "Low", {}}});
    EXPECT_EQ(combo->currentText(), "High");
    orders.next();
    // Order 2's priority shows "Medium", the item for value 1.
    EXPECT_EQ(combo->currentText(), "Medium");
    emit combo->activated(2);
    EXPECT_EQ(orders.value("C_prioridade"), QVariant(0));
}

TEST_F(BindingTest, DateEditsLoadWithoutEditingAndStoreWallClockValues)
{
    auto* when = new DateTimeBox(DateTimeBox::Kind::DateTime, &form);
    new DateTimeBinding(&orders, "C_StartDateTime", when);
    EXPECT_EQ(when->dateTime().date(), QDate(2026, 5, 4));
    EXPECT_EQ(when->dateTime().time(), QTime(9, 15));
    EXPECT_EQ(orders.state(), State::Browse);
    orders.next();
    EXPECT_TRUE(when->isNull()) << "NULL shows blank";
    // Stripping everything but digits checks that a NULL shows no digits at all.
    EXPECT_EQ(when->text().remove(QRegularExpression("[^0-9]")), "");
    EXPECT_EQ(orders.state(), State::Browse);
    // A UTC-tagged value is stored with the same wall-clock date and time, 2:30 on 29 March.
    when->setDateTime(QDateTime(QDate(2026, 3, 29), QTime(2, 30), Qt::UTC)); // as a user's pick arrives
    EXPECT_EQ(orders.state(), State::Edit);
    const QDateTime stored = orders.value("C_StartDateTime").toDateTime();
    EXPECT_EQ(stored.date(), QDate(2026, 3, 29));
    EXPECT_EQ(stored.time(), QTime(2, 30));
}

TEST_F(BindingTest, ATimeEditShowsAndStoresMidnight)
{
    ClientDataSet lines;
    // An in-memory dataset with one Time field, created without a provider.
    FieldDef start;
    start.name = "C_StartTime";
    start.kind = ValueKind::Time;
    lines.createDataSet(Fields({start}));
    lines.append();
    lines.setValue("C_StartTime", QTime(0, 0));
    lines.post();
    auto* edit = new DateTimeBox(DateTimeBox::Kind::Time, &form);
    new DateTimeBinding(&lines, "C_StartTime", edit);
    // Midnight shows as six zero digits, telling it apart from a NULL.
    EXPECT_EQ(edit->text().remove(QRegularExpression("[^0-9]")), "000000") << "midnight is a time, not an empty box";
    edit->setTime(QTime(8, 30));
    EXPECT_EQ(lines.value("C_StartTime"), QVariant(QTime(8, 30)));
    edit->setTime(QTime(0, 0));
    EXPECT_EQ(lines.value("C_StartTime"), QVariant(QTime(0, 0))) << "a user's midnight is stored, not NULL";
    lines.append();
    // The appended row's NULL time shows blank.
    EXPECT_EQ(edit->text().remove(QRegularExpression("[^0-9]")), "") << "NULL shows blank";
    edit->setTime(QTime(9, 0));
    EXPECT_EQ(lines.value("C_StartTime"), QVariant(QTime(9, 0)));
}

TEST_F(BindingTest, APictureIsStoredOnlyWhenItIsOne)
{
    // Company 1 starts with a NULL logo.
    exec("insert into corporate values (1, 'Acme', null, true)");
    addProvider("dsp_corporate", "select * from corporate", {"C_CodEmp"});
    ClientDataSet corporate;
    attach(corporate, "dsp_corporate");
    corporate.open();
    auto* label = new QLabel(&form);
    auto* binding = new PictureBinding(&corporate, "C_logo", label);
    QSignalSpy refused(binding, &FieldBinding::editRefused);
    EXPECT_FALSE(binding->setImageData("not a picture"));
    EXPECT_EQ(refused.size(), 1);
    EXPECT_EQ(corporate.state(), State::Browse);

    // A 5 by 4 PNG, small enough to check the label's pixmap size exactly.
    QImage image(5, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    EXPECT_TRUE(binding->setImageData(png));
    EXPECT_EQ(corporate.value("c_logo").toByteArray(), png);
    EXPECT_EQ(label->pixmap().size(), QSize(5, 4));
    EXPECT_TRUE(binding->clearImage());
    EXPECT_FALSE(corporate.value("c_logo").isValid());
    EXPECT_TRUE(label->pixmap().isNull());
}

TEST_F(BindingTest, ControlsOnAClosedDatasetShowNothingAndRefuseEdits)
{
    auto* edit = new QLineEdit(&form);
    auto* binding = new LineEditBinding(&orders, "C_ShortDescription", edit);
    QSignalSpy refused(binding, &FieldBinding::editRefused);
    // Closing the dataset blanks the control through the binding.
    orders.close();
    EXPECT_EQ(edit->text(), "");
    // Typing with no open dataset is refused and undone, so the control stays empty.
    QTest::keyClicks(edit, "a");
    EXPECT_EQ(refused.size(), 1);
    EXPECT_EQ(edit->text(), "");
    orders.open();
    EXPECT_EQ(edit->text(), "Order 1");
}

} // namespace
