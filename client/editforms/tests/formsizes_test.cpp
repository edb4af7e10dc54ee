// Every edit form built from a description, shown as the program shows it: at its designed size,
// every text whole, every button on a 1024 x 768 screen.
#include "editformsfixture.h"

#include "client/testsupport/entityrows.h"

#include "platform/ui/style.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <map>
#include <string_view>

using tk::client::EntityRow;

namespace {

// The client area each form was designed at. A form missing here is still held to everything else.
const std::map<std::string_view, QSize> kDesignedSizes = {
    {"Status", {197, 101}},     {"OrderCategory", {226, 99}}, {"Part", {375, 375}},    {"Service", {367, 328}},
    {"TravelRate", {367, 245}}, {"Client", {584, 453}},       {"Vendor", {447, 399}},  {"PartCategory", {312, 239}},
    {"Technician", {290, 397}}, {"Contract", {304, 231}},     {"Company", {421, 278}}, {"User", {280, 239}},
    {"UserType", {654, 424}},   {"Computer", {303, 192}},
};

class EveryFormAtItsSize : public EditFormsFixture, public ::testing::WithParamInterface<EntityRow>
{
protected:
    static void SetUpTestSuite() { tk::ui::applyApplicationStyle(*qApp); }

    // The form up, as its command shows it.
    QDialog* show()
    {
        auto& entity = window->commands().entity(GetParam().kind);
        showList(entity.dataSet());
        QDialog* form = entity.editForm(entity.dataSet(), window.get());
        form->show();
        QApplication::processEvents();
        return form;
    }

    // What a control shows of its text when its size does not hold it whole; empty when it does.
    static QString cut(QWidget& w)
    {
        QString text;
        QSize needed = w.sizeHint();
        if (auto* label = qobject_cast<QLabel*>(&w))
            text = label->text();
        else if (qobject_cast<QCheckBox*>(&w) || qobject_cast<QRadioButton*>(&w) || qobject_cast<QPushButton*>(&w))
            text = static_cast<QAbstractButton&>(w).text();
        else if (auto* group = qobject_cast<QGroupBox*>(&w)) {
            text = group->title();
            needed = group->minimumSizeHint();
        }
        if (text.isEmpty() || (w.width() >= needed.width() && w.height() >= w.minimumSizeHint().height()))
            return {};
        return QStringLiteral("%1 %2x%3 of %4x%5")
            .arg(text)
            .arg(w.width())
            .arg(w.height())
            .arg(needed.width())
            .arg(needed.height());
    }
};

TEST_P(EveryFormAtItsSize, KeepsItsDesignedSizeEveryTextWholeAndEveryButtonOnTheScreen)
{
    QDialog* form = show();
    if (const auto designed = kDesignedSizes.find(GetParam().kind.name()); designed != kDesignedSizes.end()) {
        EXPECT_EQ(form->size(), designed->second);
    }

    // Centred over the main window, itself centred on a screen of 1024 x 768, and kept on it.
    const QRect screen(0, 0, 1024, 768);
    QRect placed(QPoint(), form->size());
    placed.moveCenter(screen.center());
    placed.moveTopLeft(QPoint(std::max(placed.left(), 0), std::max(placed.top(), 0)));
    QStringList offScreen, cutTexts, squeezed;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(form))
            continue;
        const QRect at(w->mapTo(form, QPoint(0, 0)), w->size());
        if (qobject_cast<QAbstractButton*>(w) && !screen.contains(at.translated(placed.topLeft())))
            offScreen << static_cast<QAbstractButton*>(w)->text();
        if (const QString c = cut(*w); !c.isEmpty())
            cutTexts << c;
        // A line edit sizes the buttons inside it itself.
        if (w->height() < w->minimumSizeHint().height() && !qobject_cast<QLineEdit*>(w->parentWidget()))
            squeezed << QStringLiteral("%1 %2").arg(w->metaObject()->className(), w->objectName());
    }
    EXPECT_EQ(offScreen, QStringList{});
    EXPECT_EQ(cutTexts, QStringList{});
    EXPECT_EQ(squeezed, QStringList{});
    form->close();
    delete form;
}

INSTANTIATE_TEST_SUITE_P(, EveryFormAtItsSize, ::testing::ValuesIn(tk::client::menuEntityRows()),
                         tk::client::entityCaseName);

} // namespace
