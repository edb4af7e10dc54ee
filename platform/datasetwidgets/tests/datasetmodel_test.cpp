/*
 * Tests for DataSetModel over fixture datasets: rows fetched on demand, how each column style
 * renders its values, rows following dataset changes, and edits made through the model. Most cases
 * hold a ModelChecked for their whole length, so any inconsistent model signal fails the run.
 */
#include "platform/dataset/tests/clientfixture.h"

#include "platform/datasetwidgets/datasetmodel.h"

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QImage>
#include <QPixmap>
#include <QSignalSpy>
#include <QTableView>

using namespace tk::dataset;

namespace {

// Qt's model checker over a model for the whole of a case: a wrong row signal aborts the run.
struct ModelChecked
{
    explicit ModelChecked(QAbstractItemModel& model)
        : tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal)
    {
    }
    QAbstractItemModelTester tester;
};

class DataSetModelTest : public ClientFixture
{
protected:
    ClientDataSet list, status;

    // A status list with status 3 marked excluded and filtered out, and a work-order list fetched
    // in packets of 10, as the first case shows. The list is not opened here, so each case adds
    // its orders first.
    DataSetModelTest()
    {
        addStatusProvider("(1, 'Open', false), (2, 'Waiting', false), (3, 'Old', true)");
        attach(status, "dsp_status");
        status.setFilter("c_excluido=false");
        status.open();
        addProvider("dsp_Taskarions", workOrderListSql("where wk.c_excluido=false"), {"C_CodWork"});
        attach(list, "dsp_Taskarions", 10);
    }

    // Gives n 4 by 4 icons whose hues step by 60 degrees.
    static QList<QIcon> icons(int n)
    {
        QList<QIcon> out;
        for (int i = 0; i < n; ++i) {
            QPixmap p(4, 4);
            p.fill(QColor::fromHsv(i * 60, 255, 255));
            out << QIcon(p);
        }
        return out;
    }
};

TEST_F(DataSetModelTest, RowsComeOnDemandAsTheViewScrolls)
{
    // With 25 orders and packets of 10, the model starts at 10 rows.
    addWorkOrders(25);
    list.open();
    // No model checker here: it fetches a packet itself, which is what this case watches for.
    DataSetModel model(&list);
    // 17 is the number of fields in the work-order list query.
    EXPECT_EQ(model.columnCount(), 17) << "one column per field when none are described";
    EXPECT_EQ(model.rowCount(), 10);
    ASSERT_TRUE(model.canFetchMore({}));
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    model.fetchMore({});
    EXPECT_EQ(model.rowCount(), 20);
    ASSERT_EQ(inserted.size(), 1);
    // rowsInserted carries the parent, the first row and the last row: one packet, rows 10 to 19.
    EXPECT_EQ(inserted[0][1].toInt(), 10);
    EXPECT_EQ(inserted[0][2].toInt(), 19);

    QTableView view;
    view.resize(400, 200);
    view.setModel(&model);
    view.show();
    // Scrolling to the bottom makes the view fetch the next packet; five passes cover the rest,
    // and the loop stops once nothing remains.
    for (int i = 0; i < 5 && model.canFetchMore({}); ++i) {
        view.scrollToBottom();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(model.rowCount(), 25);
    EXPECT_FALSE(model.canFetchMore({}));
    EXPECT_EQ(model.data(model.index(24, 0)).toString(), "25");
}

TEST_F(DataSetModelTest, ColumnsShowValuesByKindLookUpsChecksAndPictures)
{
    // Order 1 has status 2, is scheduled and has priority 2; order 2 has the excluded status 3 and
    // priority 0; order 3 has no status.
    addWorkOrders(3);
    exec("update taskarions set c_status=2, c_agendado=true, c_prioridade=2 where c_codwork=1");
    exec("update taskarions set c_status=3, c_prioridade=0 where c_codwork=2");
    list.open();
    // Each item is the value, an index into the icons and the text shown.
    const QList<PictureItem> priorities{{1, 0, "Medium"}, {2, 1, "Hight"}, {0, 2, "Low"}};
    DataSetModel model(&list,
                       {GridColumn::plain("C_CodWork", "Taskarion"), GridColumn::plain("C_DataReg", "Entry Date"),
                        GridColumn::lookUp("C_Status", "Status", &status, "C_codstatus", "C_nome"),
                        GridColumn::plain("C_Nome", "Client"), GridColumn::check("C_Agendado", "Scheduled"),
                        GridColumn::pictureText("C_prioridade", "Priority", icons(3), priorities),
                        GridColumn::plain("C_SeqItens")});
    const ModelChecked checked(model);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Taskarion");
    EXPECT_EQ(model.headerData(6, Qt::Horizontal).toString(), "C_SeqItens") << "no caption shows the field name";
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), "1");
    // EditRole gives the raw value, and the display role gives text.
    EXPECT_EQ(model.data(model.index(0, 0), Qt::EditRole), QVariant(1));
    EXPECT_EQ(model.data(model.index(0, 1), Qt::EditRole).toDateTime(),
              tk::values::wallClock(QDate(2026, 5, 4), QTime(8, 1)));
    EXPECT_FALSE(model.data(model.index(0, 1)).toString().isEmpty());
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), "Waiting");
    EXPECT_EQ(model.data(model.index(1, 2)).toString(), "") << "a deleted status is not in the filtered list";
    EXPECT_EQ(model.data(model.index(2, 2)).toString(), "") << "no status";
    EXPECT_EQ(model.data(model.index(0, 3)).toString(), "Client 2");
    EXPECT_EQ(model.data(model.index(0, 4), Qt::CheckStateRole), QVariant(Qt::Checked));
    EXPECT_EQ(model.data(model.index(1, 4), Qt::CheckStateRole), QVariant(Qt::Unchecked));
    EXPECT_EQ(model.data(model.index(0, 5)).toString(), "Hight");
    EXPECT_EQ(model.data(model.index(1, 5)).toString(), "Low");
    // Order 3's priority 1 maps to "Medium".
    EXPECT_EQ(model.data(model.index(2, 5)).toString(), "Medium");
    EXPECT_FALSE(model.data(model.index(1, 5), Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_EQ(model.data(model.index(0, 6)).toString(), "") << "NULL shows empty";
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable) << "read-only unless asked";

    // Renaming a status shows in the grid at once.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Renaming status 2 in the lookup list must reach the grid through dataChanged.
    ASSERT_TRUE(status.locate("c_codstatus", 2));
    status.edit();
    status.setValue("c_nome", "On hold");
    status.post();
    EXPECT_FALSE(changed.isEmpty());
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), "On hold");
}

TEST_F(DataSetModelTest, ABlobPictureColumnShowsTheStoredImage)
{
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // A Query binds the PNG bytes as a parameter so they are stored as a Blob.
    tk::db::Query ins(*db);
    ins.setSql("insert into corporate values (1, 'Acme', :logo, true), (2, 'Bolt', null, false)");
    ins.setParam("logo", png);
    ins.execute();
    addProvider("dsp_corporate", "select * from corporate", {"C_CodEmp"});
    ClientDataSet corporate;
    attach(corporate, "dsp_corporate");
    corporate.open();
    DataSetModel model(&corporate, {GridColumn::picture("C_logo", "Logo"), GridColumn::check("C_ativa", "Active")});
    const ModelChecked checked(model);
    EXPECT_EQ(model.data(model.index(0, 0), Qt::DecorationRole).value<QPixmap>().size(), QSize(3, 2));
    // Company 2's logo is NULL, so its cell has no decoration.
    EXPECT_FALSE(model.data(model.index(1, 0), Qt::DecorationRole).isValid());
}

TEST_F(DataSetModelTest, RowsFollowAppendsPostsAndSoftDeletes)
{
    addWorkOrders(3);
    list.setFilter("c_excluido=false");
    list.open();
    DataSetModel model(&list, {GridColumn::plain("C_CodWork"), GridColumn::plain("C_ShortDescription")});
    const ModelChecked checked(model);
    // While the row is being inserted the model already counts it, as row 3.
    list.append();
    list.setValue("C_CodWork", 50);
    list.setValue("C_ShortDescription", "typed");
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.data(model.index(3, 1)).toString(), "typed") << "the row being inserted shows what is typed";
    list.setValue("c_excluido", false);
    list.post();
    // The spy starts after the insert is posted, so it counts only the removal.
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    list.first();
    list.edit();
    // Setting c_excluido to true takes order 1 out of the filtered list, so order 2 becomes row 0.
    list.setValue("c_excluido", true);
    list.post();
    EXPECT_EQ(removed.size(), 1);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), "2");
}

TEST_F(DataSetModelTest, AnEditableGridEditsThroughTheDatasetAndReportsRefusals)
{
    addWorkOrders(2);
    list.open();
    DataSetModel model(&list, {GridColumn::plain("C_ShortDescription"), GridColumn::check("C_Agendado")});
    const ModelChecked checked(model);
    model.setEditable(true);
    QSignalSpy refused(&model, &DataSetModel::editRefused);
    // setData on row 1 makes it the current row and puts the dataset into edit state.
    EXPECT_TRUE(model.setData(model.index(1, 0), "edited"));
    EXPECT_EQ(list.state(), ClientDataSet::State::Edit);
    EXPECT_EQ(list.currentRow(), 1);
    // 251 characters are one more than the field's 250, so setData returns false and reports it.
    EXPECT_FALSE(model.setData(model.index(1, 0), QString(251, 'x')));
    ASSERT_EQ(refused.size(), 1);
    EXPECT_EQ(refused[0][0].toString(), "Field 'C_ShortDescription' holds at most 250 characters; the value has 251");
    EXPECT_TRUE(model.setData(model.index(1, 1), Qt::Checked, Qt::CheckStateRole));
    list.post();
    EXPECT_EQ(list.applyUpdates(0), 0);
    // The query joins description and flag, so the boolean reads back as "1".
    EXPECT_EQ(scalar("select c_shortdescription || '/' || c_agendado from taskarions where c_codwork=2").toString(),
              "edited/1");
}

} // namespace

TEST(DataSetModelCurrency, AMoneyColumnShowsTheLocalesCurrencyFormAndKeepsTheNumber)
{
    const QLocale before;
    // Pins the locale to US English so the money form is fixed; EXPECT rather than ASSERT lets the
    // restore at the end run even when a check fails.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ClientDataSet prices;
    prices.createDataSet(Fields({FieldDef{"C_Varejo", ValueKind::Float, 0, false, false, {}}}));
    prices.append();
    prices.setValue("C_Varejo", 1234.5);
    prices.post();
    // A second row posted with no value gives the NULL case.
    prices.append();
    prices.post();
    DataSetModel model(&prices, {GridColumn::currency("C_Varejo", "Retail")});
    const ModelChecked checked(model);
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), "$1,234.50");
    EXPECT_EQ(model.data(model.index(0, 0), Qt::EditRole).toDouble(), 1234.5);
    EXPECT_EQ(model.data(model.index(0, 0), Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_EQ(model.data(model.index(1, 0)).toString(), "") << "no value, no money";
    QLocale::setDefault(before);
}
