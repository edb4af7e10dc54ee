#pragma once

#include <QObject>
#include <QThread>
#include <memory>
#include <type_traits>

namespace tk::testing {

// Keeps an object on a thread of its own with a running event loop, for tests whose own thread blocks
// on a socket while that object (a listening server) must go on working. The object is created,
// used through run() and destroyed on that thread.
template<typename T>
class ObjectThread
{
public:
    template<typename Make>
    explicit ObjectThread(Make make)
    {
        m_context = new QObject;
        m_context->moveToThread(&m_thread);
        QObject::connect(&m_thread, &QThread::finished, m_context, &QObject::deleteLater);
        m_thread.start();
        run([&] { m_object = make(); });
    }

    ~ObjectThread()
    {
        run([&] { m_object.reset(); });
        m_thread.quit();
        m_thread.wait();
    }

    ObjectThread(const ObjectThread&) = delete;
    ObjectThread& operator=(const ObjectThread&) = delete;

    // Runs f(object) on the object's thread and returns its result.
    template<typename F>
    auto run(F f)
    {
        using R = std::invoke_result_t<F>;
        if constexpr (std::is_void_v<R>) {
            QMetaObject::invokeMethod(m_context, f, Qt::BlockingQueuedConnection);
        } else {
            R result{};
            QMetaObject::invokeMethod(
                m_context, [&] { result = f(); }, Qt::BlockingQueuedConnection);
            return result;
        }
    }

    template<typename F>
    auto with(F f)
    {
        return run([&] { return f(*m_object); });
    }

private:
    QThread m_thread;
    QObject* m_context = nullptr;
    std::unique_ptr<T> m_object;
};

} // namespace tk::testing
