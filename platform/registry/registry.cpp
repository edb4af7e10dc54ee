/*
 * Implements Registry over one store file per root key. openKey checks that the file may be
 * written, takes the process's current RegistryStore for it into m_store and creates the key if
 * asked. Reads look only at m_store. Every change goes through modify, which locks the file,
 * changes a copy of the current store, saves it and hands the copy to the cache and to this
 * object. Failures reach callers as false or as RegistryError with the value's name.
 */
#include "platform/registry/registry.h"

#include "platform/registry/storecache.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

#include <sys/stat.h>
#include <unistd.h>

namespace tk::registry {

namespace {

QString rootName(RootKey root)
{
    switch (root) {
    case RootKey::LocalMachine: return QStringLiteral("HKEY_LOCAL_MACHINE");
    case RootKey::ClassesRoot: return QStringLiteral("HKEY_CLASSES_ROOT");
    case RootKey::CurrentUser: return QStringLiteral("HKEY_CURRENT_USER");
    }
    return {};
}

// The permission bits decide, not access(2): root passes access(2) for any file, and a store whose
// mode forbids writing must stay read-only for every process, as a key protected by its ACL would.
bool modeAllowsWrite(const QString& path)
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    // Only the first class that matches counts: an owner without S_IWUSR is refused even when
    // group or others may write.
    if (st.st_uid == ::geteuid())
        return st.st_mode & S_IWUSR;
    if (st.st_gid == ::getegid())
        return st.st_mode & S_IWGRP;
    return st.st_mode & S_IWOTH;
}

bool storeWritable(const QString& file)
{
    if (QFileInfo::exists(file))
        return modeAllowsWrite(file);
    // A missing file is judged by its folder, created first so a fresh store can get its first
    // file; if mkpath fails the store counts as read-only.
    const QString folder = QFileInfo(file).absolutePath();
    if (!QDir().mkpath(folder))
        return false;
    return modeAllowsWrite(folder);
}

[[noreturn]] void fail(const char* pattern, const QString& name)
{
    throw RegistryError(QString::fromLatin1(pattern).arg(name));
}

} // namespace

Registry::Registry(RootKey root)
    : m_root(root)
{
}

QString Registry::storeFolder()
{
    const QString fromEnv = qEnvironmentVariable("TASKARION_REGISTRY");
    return fromEnv.isEmpty() ? QStringLiteral("/etc/taskarion") : fromEnv;
}

// The folder is read on each call, so by default LocalMachine maps to
// /etc/taskarion/HKEY_LOCAL_MACHINE.reg, and a later change of TASKARION_REGISTRY moves existing
// objects too.
QString Registry::storeFile() const { return storeFolder() + u'/' + rootName(m_root) + QStringLiteral(".reg"); }

bool Registry::openKey(const QString& key, bool canCreate)
{
    // Dropped before any check, so a failed openKey leaves no key open.
    closeKey();
    const QString file = storeFile();
    if (!storeWritable(file))
        return false;
    m_store = storecache::current(file);
    const QString path = RegistryStore::normalizedPath(key);
    if (!m_store->keyExists(path)) {
        if (!canCreate)
            return false;
        // The new key is saved through modify under the lock; false when the lock is not had in
        // time.
        const bool created = modify([&](RegistryStore& s) {
            s.ensureKey(path);
            return true;
        });
        if (!created)
            return false;
    }
    m_key = path;
    return true;
}

void Registry::closeKey() { m_key.reset(); }

const StoredValue* Registry::findValue(const QString& name) const
{
    if (!m_key)
        return nullptr;
    // This object's deleteKey can remove its open key from m_store, so a missing key reads as a
    // missing value.
    const StoredKey* key = m_store->findKey(*m_key);
    return key ? key->find(name) : nullptr;
}

bool Registry::valueExists(const QString& name) const { return findValue(name) != nullptr; }

QString Registry::readString(const QString& name) const
{
    const StoredValue* v = findValue(name);
    if (!v)
        return {};
    if (v->kind != ValueKind::String)
        fail("Invalid data type for '%1'", name);
    return v->text;
}

qint32 Registry::readInteger(const QString& name) const
{
    const StoredValue* v = findValue(name);
    if (!v)
        fail("Failed to get data for '%1'", name);
    if (v->kind == ValueKind::DWord)
        return static_cast<qint32>(v->number);
    // A string's data is its bytes and a terminating zero; more than 4 of them do not fit the buffer.
    if (v->text.toLocal8Bit().size() + 1 > 4)
        fail("Failed to get data for '%1'", name);
    // So "abc" (3 bytes plus the zero, 4) raises the type error, while "abcd" (5) raises the data
    // error.
    fail("Invalid data type for '%1'", name);
}

template<typename Change>
bool Registry::modify(Change change)
{
    const QString file = storeFile();
    if (!storeWritable(file))
        return false;
    QLockFile lock(file + QStringLiteral(".lock"));
    // A lock left by a dead process is taken over after 10 s; otherwise the change waits up to 10
    // s and then is refused.
    lock.setStaleLockTime(10000);
    if (!lock.tryLock(10000))
        return false;
    // Objects still holding the old snapshot never see it change, and a refused change leaves file
    // and cache untouched.
    auto fresh = std::make_shared<RegistryStore>(*storecache::current(file));
    if (!change(*fresh))
        return false;
    // Saved before the cache is told, so the cache never shows a store that was not written; the
    // lock is released when the function returns.
    fresh->save(file);
    storecache::written(file, fresh);
    m_store = std::move(fresh);
    return true;
}

void Registry::writeValue(StoredValue value)
{
    // Kept apart because the lambda may replace value.name, while the error message uses the
    // caller's spelling.
    const QString name = value.name;
    if (!m_key)
        fail("Failed to set data for '%1'", name);
    const QString key = *m_key;
    bool ok = false;
    try {
        ok = modify([&](RegistryStore& s) {
            StoredKey& k = s.ensureKey(key);
            if (const StoredValue* existing = k.find(name))
                value.name = existing->name; // the first spelling stays
            k.put(value);
            return true;
        });
    } catch (const RegistryError&) {
        ok = false;
    }
    if (!ok)
        fail("Failed to set data for '%1'", name);
}

void Registry::writeString(const QString& name, const QString& value)
{
    writeValue(StoredValue{name, ValueKind::String, value, 0});
}

void Registry::writeInteger(const QString& name, qint32 value)
{
    // Stored as the unsigned bit pattern: -1 becomes 4294967295 and readInteger casts it back to
    // -1.
    writeValue(StoredValue{name, ValueKind::DWord, {}, static_cast<quint32>(value)});
}

bool Registry::deleteValue(const QString& name)
{
    if (!m_key)
        return false;
    const QString key = *m_key;
    return modify([&](RegistryStore& s) {
        StoredKey* k = s.findKey(key);
        // A missing key or value returns false, so modify saves nothing.
        return k && k->remove(name);
    });
}

QStringList Registry::valueNames() const
{
    QStringList names;
    if (!m_key)
        return names;
    if (const StoredKey* key = m_store->findKey(*m_key))
        for (const auto& v : key->values())
            names << v.name;
    return names;
}

// Needs no open key and skips both the write check and normalizedPath; it asks the file's current
// store, not m_store.
bool Registry::keyExists(const QString& key) const { return storecache::current(storeFile())->keyExists(key); }

bool Registry::deleteKey(const QString& key)
{
    return modify([&](RegistryStore& s) { return s.removeKey(key); });
}

} // namespace tk::registry
