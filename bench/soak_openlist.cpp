// A soak, run by hand and not by CI: 16 signed-in clients save work orders without pause for a while
// (20 minutes unless told otherwise) while another client keeps the work-order list open on a year of
// orders, fetching its next packet now and then as a user scrolls. Every 10 s it prints the size of the
// write-ahead log and of the database file and the memory of the process, which holds the server: an
// open list must not keep SQLite from emptying the log, so the log has to stay small and the memory
// has to level off while the database file grows with the work.
//
//   soak_openlist [minutes] [clients]
#include "benchserver.h"
#include "workorders.h"

#include "platform/dataset/clientdataset.h"
#include "platform/dataset/remote/remoteprovideraccess.h"
#include "platform/db/valuecodec.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

using namespace benchdata;
using tk::remoting::Variant;

double mib(qint64 bytes) { return double(bytes) / (1024.0 * 1024.0); }

// The resident memory of this process, in bytes.
qint64 residentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

std::atomic<int> nextOrder{kOrders + 1};
std::atomic<qint64> saves{0};
std::atomic<bool> stop{false};

// A clerk: a new work order saved, then an existing one edited and saved, again and again.
void clerk(BenchServer& server, int number)
{
    auto c = server.signedIn();
    tk::dataset::RemoteProviderAccess access(*c);
    tk::dataset::ClientDataSet list;
    list.setProvider(&access, "dsp_Taskarions");
    list.setPacketRecords(10);
    for (int round = 0; !stop; ++round) {
        const int code = nextOrder++;
        c->call("Filtrar_Ordens_entre_numeros", {code, code});
        list.close();
        list.open();
        list.append();
        list.setValue("C_CodWork", code);
        list.setValue("C_DataReg", QDateTime::currentDateTime());
        list.setValue("C_CodCli", 1 + code % kClients);
        list.setValue("C_ShortDescription", QStringLiteral("Soak order %1 of clerk %2").arg(code).arg(number));
        list.setValue("C_excluido", false);
        list.post();
        list.applyUpdates(0);

        const int old = 1 + (code * 7919 + round) % kOrders;
        c->call("Filtrar_Ordens_entre_numeros", {old, old});
        list.close();
        list.open();
        if (!list.eof()) {
            list.edit();
            list.setValue("C_ShortDescription",
                          QStringLiteral("Edited by clerk %1 in round %2").arg(number).arg(round));
            list.post();
            list.applyUpdates(0);
        }
        saves += 2;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// The main window's list on a year of orders, left open; now and then the user scrolls a packet on.
void openList(BenchServer& server, std::atomic<qint64>& fetched)
{
    auto c = server.signedIn();
    tk::dataset::RemoteProviderAccess access(*c);
    tk::dataset::ClientDataSet list;
    list.setProvider(&access, "dsp_Taskarions");
    list.setPacketRecords(10);
    c->call("Filtrar_Ordens_entre_Datas",
            {tk::values::wallClock(kFirstDay, QTime(0, 0)),
             tk::values::wallClock(kFirstDay.addDays(364), QTime(23, 59, 59, 999))});
    list.open();
    std::fprintf(stderr, "the list is open on %lld orders\n", static_cast<long long>(list.selectionCount()));
    while (!stop) {
        for (int i = 0; i < 600 && !stop; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        list.moveTo(list.recordCount() - 1);
        list.next(); // past the rows fetched: the next packet comes
        fetched = list.recordCount();
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int minutes = argc > 1 ? std::atoi(argv[1]) : 20;
    const int clients = argc > 2 ? std::atoi(argv[2]) : 16;
    BenchServer server(fillWorkOrders);
    const QString database = server.databaseFile();
    server.signedIn(); // the first administrator, made once before the clients sign in as that user
    std::atomic<qint64> fetched{0};
    std::vector<std::thread> threads;
    threads.emplace_back([&] { openList(server, fetched); });
    for (int i = 0; i < clients; ++i)
        threads.emplace_back([&server, i] { clerk(server, i + 1); });

    QElapsedTimer clock;
    clock.start();
    double maxWal = 0;
    std::printf("%8s %10s %10s %10s %10s %10s\n", "seconds", "wal MiB", "db MiB", "rss MiB", "saves", "listed");
    while (clock.elapsed() < qint64(minutes) * 60000) {
        std::this_thread::sleep_for(std::chrono::seconds(10));
        const double wal = mib(QFileInfo(database + "-wal").size());
        maxWal = std::max(maxWal, wal);
        std::printf("%8lld %10.1f %10.1f %10.1f %10lld %10lld\n", static_cast<long long>(clock.elapsed() / 1000), wal,
                    mib(QFileInfo(database).size()), mib(residentBytes()), static_cast<long long>(saves.load()),
                    static_cast<long long>(fetched.load()));
        std::fflush(stdout);
    }
    stop = true;
    for (auto& t : threads)
        t.join();
    std::printf("largest write-ahead log seen: %.1f MiB\n", maxWal);
    return maxWal < 64.0 ? 0 : 1;
}
