#pragma once

#include "platform/ui/testing/modalscript.h"

#include <QApplication>
#include <QDialog>
#include <functional>

// The name of the control that has the focus, as a test tells where the keys went.
inline QString focusName()
{
    QWidget* focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QStringLiteral("<nothing>");
}

// A step of a modal script played on a form.
inline tk::ui::testing::ModalScript::Step playing(std::function<void(QDialog&)> act)
{
    return [act = std::move(act)](QWidget& window) { act(static_cast<QDialog&>(window)); };
}
