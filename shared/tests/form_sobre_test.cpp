/*
 * Tests the about box in two parts. VersionText must shape a version string into four dotted
 * numbers. A TForm_Sobre run modally must show the product and version in bold, close on Ok and
 * delete itself afterwards.
 */
#include "platform/ui/modal.h"
#include "platform/ui/testing/formdriver.h"
#include "shared/form_sobre.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QPointer>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace tk::shared;

namespace {

TEST(VersionText, GivesFourPartsOrZeros)
{
    const std::pair<const char*, const char*> cases[] = {
        {"1.0.13.0", "1.0.13.0"},   {"1.0.13", "1.0.13.0"}, {"2", "2.0.0.0"},         {"", "0.0.0.0"},
        {"   ", "0.0.0.0"},         {"1.0.x.0", "0.0.0.0"}, {"1.0.0.0.1", "0.0.0.0"}, {"65535.0.0.1", "65535.0.0.1"},
        {"65536.0.0.0", "0.0.0.0"}, {"1..2.3", "0.0.0.0"},  {"-1.0.0.0", "0.0.0.0"},
    };
    for (const auto& [given, expected] : cases)
        EXPECT_EQ(VersionText(given), expected) << given;
}

struct AboutCase
{
    const char* product;
    const char* version;
    const char* shown;
};

void PrintTo(const AboutCase& c, std::ostream* os) { *os << c.product << ' ' << c.version; }

class AboutBox : public ::testing::TestWithParam<AboutCase>
{
};

TEST_P(AboutBox, ShowsProductAndVersionAndFreesItselfOnOk)
{
    QWidget main;
    // The QPointer becomes null when the form is deleted, which the end of the test checks.
    QPointer<TForm_Sobre> about = new TForm_Sobre(GetParam().product, GetParam().version, &main);
    QString product, version, caption, tab;
    bool bold = false;
    // The form is read inside the handler while it is still shown; clicking Ok then makes runModal
    // return Accepted.
    tk::ui::ScopedModalHandler handler([&](QDialog& dialog) {
        auto& form = static_cast<TForm_Sobre&>(dialog);
        caption = form.windowTitle();
        product = form.productLabel();
        version = form.versionLabel();
        const auto* label = form.findChild<QLabel*>("lbl_version");
        bold = label && label->font().bold() && form.findChild<QLabel*>("lbl_product")->font().bold();
        tab = form.findChild<QTabWidget*>()->tabText(0);
        tk::ui::testing::clickButton(dialog, "&Ok");
    });

    EXPECT_EQ(tk::ui::runModal(*about), QDialog::Accepted);
    EXPECT_EQ(caption, "About Taskarion");
    EXPECT_EQ(tab, "Information");
    EXPECT_EQ(product, GetParam().product);
    EXPECT_EQ(version, QStringLiteral("Version: ") + GetParam().shown);
    EXPECT_TRUE(bold);

    // Deletion is deferred, so the posted deletes are run here. The parent main still exists, so
    // only the form deleting itself can null the pointer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(about.isNull());
}

// Product names contain spaces, which test names may not, so the cases are named by index.
INSTANTIATE_TEST_SUITE_P(Programs, AboutBox,
                         ::testing::Values(AboutCase{"Taskarion", "1.0.13.0", "1.0.13.0"},
                                           AboutCase{"Taskarion Server", "1.0.13.0", "1.0.13.0"},
                                           AboutCase{"Taskarion", "", "0.0.0.0"}),
                         [](const auto& info) { return std::to_string(info.index); });

} // namespace
