#pragma once

#include "platform/remoting/methodtable.h"
#include "platform/remoting/variant.h"

#include <QList>
#include <memory>

namespace tk::remoting {

// The object a connection talks to: created for that connection on a thread of its own, called there
// one call at a time, destroyed there when the connection ends.
class ServerObject
{
public:
    virtual ~ServerObject() = default;
    // Runs one call. Returns the result (empty for a method without one) or throws; the connection turns
    // the exception into an error frame (see errorconvention.h).
    virtual Variant invoke(const QString& method, const QList<Variant>& args) = 0;
    // True while the object serves only a peer that has yet to sign in: its connection stays under the
    // limits for such peers (see connectionlimits.h). Asked after every call.
    virtual bool awaitsSignIn() const { return false; }
    // How long a call must wait before it runs, 0 for at once; asked again when the wait ends. The
    // connection holds the call and its later ones meanwhile, without blocking any thread.
    virtual qint64 waitBeforeCallMs(const QString& method, const QList<Variant>& args) const
    {
        Q_UNUSED(method);
        Q_UNUSED(args);
        return 0;
    }
};

// The provider calls of a server object (AS_GetRecords, AS_ApplyUpdates, AS_GetParams, AS_RowRequest,
// …), each with the provider's name as its first argument. The dataset layer implements it.
class ProviderCalls
{
public:
    virtual ~ProviderCalls() = default;
    // Whether this handler answers the name (compared without regard to case).
    virtual bool handles(const QString& method) const = 0;
    virtual Variant invoke(const QString& method, const QList<Variant>& args) = 0;
};

// A server object whose automation methods come from T's method table (a static
// `const MethodTable<T>& methodTable()`) and whose provider calls go to a plugged-in handler. T may
// override invoke() to wrap every call (in a database transaction, say) around this one.
template<class T>
class AutomationObject : public ServerObject
{
public:
    Variant invoke(const QString& method, const QList<Variant>& args) override
    {
        if (m_providerCalls && m_providerCalls->handles(method))
            return m_providerCalls->invoke(method, args);
        return T::methodTable().invoke(static_cast<T&>(*this), method, args);
    }

protected:
    void setProviderCalls(std::unique_ptr<ProviderCalls> calls) { m_providerCalls = std::move(calls); }
    ProviderCalls* providerCalls() const { return m_providerCalls.get(); }

private:
    std::unique_ptr<ProviderCalls> m_providerCalls;
};

} // namespace tk::remoting
