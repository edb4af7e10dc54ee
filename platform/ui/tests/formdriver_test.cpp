/*
 * Checks the visibility, enablement and uniqueness rules of findButton, and that typeText can
 * enter characters outside Latin-1.
 */
#include "platform/ui/testing/formdriver.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace tk::ui::testing;

namespace {

TEST(FormDriver, FindsOnlyTheOneUsableButtonOfThatText)
{
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    // Not in the layout and hidden, so not visible to the form; the disabled button below is left
    // out likewise.
    auto* hidden = new QPushButton("&Select", &form);
    hidden->hide();
    auto* disabled = new QPushButton("&Edit", &form);
    disabled->setEnabled(false);
    layout->addWidget(new QPushButton("&Ok", &form));
    layout->addWidget(new QPushButton("&Close", &form));
    layout->addWidget(new QPushButton("&Close", &form));

    EXPECT_EQ(findButton(form, "&Ok").text(), "&Ok");
    EXPECT_THROW(findButton(form, "&Select"), std::runtime_error);
    EXPECT_THROW(findButton(form, "&Edit"), std::runtime_error);
    EXPECT_THROW(findButton(form, "&Close"), std::runtime_error);
    // The text must match including its ampersand.
    EXPECT_THROW(findButton(form, "Ok"), std::runtime_error);
}

TEST(FormDriver, TypesTextBeyondAscii)
{
    QLineEdit edit;
    edit.show();
    // Includes characters outside Latin-1 and one outside the basic plane, which is sent as a
    // surrogate pair.
    typeText(edit, QStringLiteral("Conceição – 20 m² ✓ 😀"));
    EXPECT_EQ(edit.text(), QStringLiteral("Conceição – 20 m² ✓ 😀"));
}

} // namespace
