#pragma once

#include "platform/remoting/variant.h"

#include <QList>
#include <QStringList>
#include <QUuid>
#include <optional>

namespace tk::remoting {

// One method of a dispatch interface as the type library declares it.
struct MethodDescription
{
    qint32 dispId = 0;
    QString name;
    QStringList parameters;
    std::optional<ValueKind> result; // none for a method without a result
};

// A dispatch interface as the type library declares it: the contract of names and argument order.
struct InterfaceDescription
{
    QString name;
    QUuid iid;
    QList<MethodDescription> methods;

    // By name, without regard to case; null when not declared.
    const MethodDescription* find(const QString& methodName) const;
};

} // namespace tk::remoting
