#include "platform/ui/testing/formdriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <stdexcept>

namespace tk::ui::testing {

QAbstractButton& findButton(QWidget& root, const QString& text)
{
    QAbstractButton* found = nullptr;
    for (QAbstractButton* button : root.findChildren<QAbstractButton*>()) {
        if (button->text() != text || !button->isVisibleTo(&root) || !button->isEnabled())
            continue;
        if (found)
            throw std::runtime_error("more than one button " + text.toStdString());
        found = button;
    }
    if (!found)
        throw std::runtime_error("no visible enabled button " + text.toStdString());
    return *found;
}

void clickButton(QWidget& root, const QString& text) { QTest::mouseClick(&findButton(root, text), Qt::LeftButton); }

void typeText(QWidget& widget, const QString& text)
{
    // QTest::keyClicks gives up on characters outside Latin-1; a key event per character does not.
    for (const char32_t codePoint : text.toUcs4()) {
        const QString c = QString::fromUcs4(&codePoint, 1);
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, c);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, c);
        QApplication::sendEvent(&widget, &press);
        QApplication::sendEvent(&widget, &release);
    }
}

} // namespace tk::ui::testing
