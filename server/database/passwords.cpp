#include "server/database/passwords.h"

#include "server/database/textcase.h"

#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QSemaphore>
#include <QThread>

#include <algorithm>
#include <sodium.h>
#include <stdexcept>

namespace tk::server {

namespace {

// libsodium's interactive limits (64 MiB, 2 passes): one sign-in costs about 65 ms on an idle server
// and up to about 250 ms on a busy one (bench/passwords_bench), slow against guessing, quick enough for
// a person signing in.
constexpr unsigned long long kOpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr size_t kMemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

const QLatin1String kHashPrefix(crypto_pwhash_argon2id_STRPREFIX);

void initSodium()
{
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("The password library could not start");
}

// Each hash or check takes 64 MiB and a core for tens of milliseconds. A burst of sign-ins waits for
// its turn rather than taking the server's memory and every core: half the cores stay for other calls.
class PasswordSlot
{
public:
    PasswordSlot() { freeSlots().acquire(); }
    ~PasswordSlot() { freeSlots().release(); }
    PasswordSlot(const PasswordSlot&) = delete;
    PasswordSlot& operator=(const PasswordSlot&) = delete;

private:
    static QSemaphore& freeSlots()
    {
        static QSemaphore free(std::max(1, QThread::idealThreadCount() / 2));
        return free;
    }
};

QByteArray foldedBytes(const QString& password) { return upperAscii(password).toUtf8(); }

} // namespace

QString hashPassword(const QString& password)
{
    initSodium();
    const QByteArray bytes = foldedBytes(password);
    char out[crypto_pwhash_STRBYTES];
    const PasswordSlot slot;
    if (crypto_pwhash_str_alg(out, bytes.constData(), static_cast<unsigned long long>(bytes.size()), kOpsLimit,
                              kMemLimit, crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        throw std::runtime_error("Not enough memory to protect the password");
    return QString::fromLatin1(out);
}

bool isPasswordHash(const QString& stored) { return stored.startsWith(kHashPrefix); }

bool verifyPassword(const QString& stored, const QString& password)
{
    if (!isPasswordHash(stored))
        return false;
    initSodium();
    const QByteArray hash = stored.toLatin1();
    const QByteArray bytes = foldedBytes(password);
    const PasswordSlot slot;
    return crypto_pwhash_str_verify(hash.constData(), bytes.constData(), static_cast<unsigned long long>(bytes.size()))
        == 0;
}

int hashPlainPasswords(tk::db::Session& session)
{
    tk::db::Transaction tx(session);
    QList<std::pair<qint64, QString>> plain;
    {
        tk::db::Query read(session);
        read.setSql(QStringLiteral("select rowid, c_password from users where c_password is not null"));
        for (read.open(); !read.eof(); read.next()) {
            const QString stored = read.value(1).toString();
            if (!isPasswordHash(stored))
                plain.append({read.value(0).toLongLong(), stored});
        }
    }
    tk::db::Query write(session);
    write.setSql(QStringLiteral("update users set c_password=:password where rowid=:row"));
    for (const auto& [row, password] : plain) {
        write.setParam(QStringLiteral("password"), hashPassword(password));
        write.setParam(QStringLiteral("row"), row);
        write.execute();
    }
    tx.commit();
    return int(plain.size());
}

QVariant outgoingPassword() { return QString(QLatin1String("")); }

QVariant passwordToStore(const QVariant& incoming, const QVariant& stored)
{
    const QString typed = incoming.isNull() ? QString() : incoming.toString();
    if (typed.isEmpty())
        return stored;
    return hashPassword(typed);
}

} // namespace tk::server
