#include "server/rdm/callgate.h"

#include <QReadWriteLock>

namespace tk::server {

namespace {

// QReadWriteLock lets a waiting writer go before readers that come after it, so a steady stream of
// client calls cannot keep a restore waiting for ever.
QReadWriteLock& gate()
{
    static QReadWriteLock lock;
    return lock;
}

class GatedObject : public tk::remoting::ServerObject
{
public:
    explicit GatedObject(std::unique_ptr<tk::remoting::ServerObject> object)
        : m_object(std::move(object))
    {
    }

    tk::remoting::Variant invoke(const QString& method, const QList<tk::remoting::Variant>& args) override
    {
        QReadLocker passing(&gate());
        return m_object->invoke(method, args);
    }

    bool awaitsSignIn() const override { return m_object->awaitsSignIn(); }
    qint64 waitBeforeCallMs(const QString& method, const QList<tk::remoting::Variant>& args) const override
    {
        return m_object->waitBeforeCallMs(method, args);
    }

private:
    std::unique_ptr<tk::remoting::ServerObject> m_object;
};

} // namespace

ClientCallsHeld::ClientCallsHeld() { gate().lockForWrite(); }

ClientCallsHeld::~ClientCallsHeld() { gate().unlock(); }

std::unique_ptr<tk::remoting::ServerObject> behindCallGate(std::unique_ptr<tk::remoting::ServerObject> object)
{
    return std::make_unique<GatedObject>(std::move(object));
}

} // namespace tk::server
