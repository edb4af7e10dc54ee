#pragma once

#include "platform/registry/registrystore.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <stdexcept>

namespace tk::registry {

class RegistryError : public std::runtime_error
{
public:
    explicit RegistryError(const QString& message)
        : std::runtime_error(message.toStdString())
    {
    }
    QString message() const { return QString::fromStdString(what()); }
};

enum class RootKey { LocalMachine, ClassesRoot, CurrentUser };

// The settings store of the programs: typed values under keys of a root key, one text file per root
// key in storeFolder(). Opening a key takes the file as it now stands, read again only when it changed
// since this process last read it; each write takes it so under a lock and writes it back through a
// temporary file, so writers in several processes lose nothing.
class Registry
{
public:
    explicit Registry(RootKey root = RootKey::LocalMachine);

    // Opens a key for full access. False when the store may not be written (values then read as
    // missing and writes are refused) or when the key is missing and canCreate is false.
    bool openKey(const QString& key, bool canCreate);
    void closeKey();
    bool hasOpenKey() const { return m_key.has_value(); }

    bool valueExists(const QString& name) const;
    // A missing value reads as empty text; a value of another kind raises "Invalid data type for '%s'".
    QString readString(const QString& name) const;
    // A missing value raises "Failed to get data for '%s'", a value of another kind "Invalid data type
    // for '%s'" (or the former when its data would not fit in 4 bytes).
    qint32 readInteger(const QString& name) const;
    // A refused write raises "Failed to set data for '%s'".
    void writeString(const QString& name, const QString& value);
    void writeInteger(const QString& name, qint32 value);
    bool deleteValue(const QString& name);
    QStringList valueNames() const;

    bool keyExists(const QString& key) const;
    bool deleteKey(const QString& key);

    // TASKARION_REGISTRY when set, else /etc/taskarion.
    static QString storeFolder();
    QString storeFile() const;

private:
    const StoredValue* findValue(const QString& name) const;
    void writeValue(StoredValue value);
    template<typename Change>
    bool modify(Change change);

    RootKey m_root;
    std::optional<QString> m_key;
    std::shared_ptr<const RegistryStore> m_store; // shared with every object that opened the same file
};

// The key under which every program keeps its settings.
inline const QString kTaskarionKey = QStringLiteral("\\Software\\Taskarion");

} // namespace tk::registry
