#pragma once

#include <QHash>
#include <QSet>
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

// A key and its values, found by name without regard to case without a search through them all: a file
// may hold tens of thousands.
class StoredKey
{
public:
    explicit StoredKey(const QString& path)
        : m_path(path)
    {
    }

    const QString& path() const { return m_path; } // as first written, without leading or trailing backslashes
    const std::vector<StoredValue>& values() const { return m_values; }

    StoredValue* find(const QString& valueName);
    const StoredValue* find(const QString& valueName) const;
    // Replaces the value of that name, taking the new spelling, or adds it after the others.
    void put(StoredValue value);
    bool remove(const QString& valueName);

private:
    // A key mostly holds a few values: those are found by a look at each, without an index to build.
    static constexpr size_t kFewValues = 8;
    void indexValues();

    QString m_path;
    std::vector<StoredValue> m_values;
    QHash<QString, qsizetype> m_byName; // case-folded name -> position in m_values; empty for a few values
};

// The keys and values of one root key as one text file. Key paths and value names compare without
// regard to case, as the registry's do; their first spelling is kept. Reading, finding and adding keep
// to time linear in the file.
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
    StoredKey* findFolded(const QString& folded);
    void index(qsizetype key, const QString& folded);

    std::vector<StoredKey> m_keys;
    QHash<QString, qsizetype> m_byPath; // case-folded path -> position in m_keys
    QSet<QString> m_parents; // case-folded paths that have a key below them
};

} // namespace tk::registry
