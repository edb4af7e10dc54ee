#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace tk::registry {

enum class ValueKind { String, DWord };

struct StoredValue
{
    QString name;
    ValueKind kind = ValueKind::String;
    QString text; // String
    quint32 number = 0; // DWord
};

struct StoredKey
{
    QString path; // as first written, without leading or trailing backslashes
    std::vector<StoredValue> values;

    StoredValue* find(const QString& valueName);
    const StoredValue* find(const QString& valueName) const;
};

// The keys and values of one root key as one text file. Key paths and value names compare without
// regard to case, as the registry's do; their first spelling is kept.
class RegistryStore
{
public:
    // Reads the file; a missing file is an empty store. Throws RegistryError when the file cannot be read
    // or parsed, naming the file and the line.
    static RegistryStore load(const QString& fileName);
    // Writes through a temporary file and a rename. Throws RegistryError when that fails.
    void save(const QString& fileName) const;

    StoredKey* findKey(const QString& path);
    const StoredKey* findKey(const QString& path) const;
    StoredKey& ensureKey(const QString& path);
    bool keyExists(const QString& path) const; // also true for a key that only has subkeys
    bool removeKey(const QString& path); // with its subkeys

    static QString normalizedPath(const QString& path);

private:
    std::vector<StoredKey> m_keys;
};

} // namespace tk::registry
