/*
 * Keeps a registry root as a line-based text file of bracketed key paths followed by "name"=value
 * lines, and holds it in memory as keys and their values. `load` parses each line through
 * `unquoted` and `parseValue` into keys made by `ensureKey`. `save` writes them back in the same
 * form through `quoted`. Keys are found through a case-folded path hash. `m_parents` also records
 * every ancestor path, so a key that only has subkeys still counts as existing. Each key finds its
 * values by a linear case-insensitive scan while it has at most kFewValues of them, and through a
 * case-folded name hash beyond that.
 */
#include "platform/registry/registrystore.h"

#include "platform/registry/registry.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>

namespace tk::registry {

namespace {

// Escapes backslash, quote, newline, CR and tab so that a value stays on one line and `unquoted`
// reads it back exactly; for example, a"b becomes "a\"b" with its surrounding quotes.
QString quoted(const QString& text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += u'"';
    for (QChar c : text) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '"': out += QLatin1String("\\\""); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default: out += c;
        }
    }
    out += u'"';
    return out;
}

// Reads a quoted text starting at pos (which holds the opening quote); pos ends after the closing one.
std::optional<QString> unquoted(const QString& line, qsizetype& pos)
{
    // Not at a quote means the text is not quoted, so the caller reports the line as damaged.
    if (pos >= line.size() || line[pos] != u'"')
        return std::nullopt;
    QString out;
    out.reserve(line.size() - pos);
    for (++pos; pos < line.size(); ++pos) {
        const QChar c = line[pos];
        if (c == u'"') {
            ++pos;
            return out;
        }
        if (c != u'\\') {
            out += c;
            continue;
        }
        // A backslash that ends the line has nothing to escape and is rejected.
        if (++pos >= line.size())
            return std::nullopt;
        switch (line[pos].unicode()) {
        case '\\': out += u'\\'; break;
        case '"': out += u'"'; break;
        case 'n': out += u'\n'; break;
        case 'r': out += u'\r'; break;
        case 't': out += u'\t'; break;
        // Only the five escapes that `quoted` writes are accepted; any other is damage, not kept
        // as literal text.
        default: return std::nullopt;
        }
    }
    // Reaching the line's end without a closing quote is also damage.
    return std::nullopt;
}

// 67,108,864 bytes; `load` checks the size against it before reading a single line.
constexpr qint64 kLargestFile = 64 * 1024 * 1024;

// Throws, so callers need no code after it; the message carries the 1-based line number that the
// tests search for.
[[noreturn]] void damaged(const QString& fileName, int lineNo, const char* what)
{
    throw RegistryError(QStringLiteral("Registry file '%1' is damaged at line %2: %3")
                            .arg(fileName)
                            .arg(lineNo)
                            .arg(QLatin1String(what)));
}

// Accepts exactly two forms: "name"="text" with nothing after the closing quote, or
// "name"=dword:hhhhhhhh with exactly eight hex digits. For example, "Port"=dword:000000d3 gives
// number 211.
StoredValue parseValue(const QString& line, const QString& fileName, int lineNo)
{
    qsizetype pos = 0;
    const auto name = unquoted(line, pos);
    if (!name || pos >= line.size() || line[pos] != u'=')
        damaged(fileName, lineNo, "expected \"name\"=value");
    ++pos;
    StoredValue value;
    value.name = *name;
    if (pos < line.size() && line[pos] == u'"') {
        const auto text = unquoted(line, pos);
        if (!text || pos != line.size())
            damaged(fileName, lineNo, "bad string value");
        value.kind = ValueKind::String;
        value.text = *text;
        return value;
    }
    const QLatin1String dwordTag("dword:");
    if (!QStringView(line).mid(pos).startsWith(dwordTag))
        damaged(fileName, lineNo, "unknown value kind");
    bool ok = false;
    const QStringView digits = QStringView(line).mid(pos + dwordTag.size());
    value.kind = ValueKind::DWord;
    value.number = digits.toUInt(&ok, 16);
    // The length check rejects short forms such as dword:d3 even though they parse as hex, so
    // every accepted line matches what `save` writes.
    if (!ok || digits.size() != 8)
        damaged(fileName, lineNo, "bad dword value");
    return value;
}

} // namespace

StoredValue* StoredKey::find(const QString& valueName)
{
    // An empty index means the key holds at most kFewValues values, so each name is compared
    // directly.
    if (m_byName.isEmpty()) {
        for (StoredValue& v : m_values)
            if (v.name.compare(valueName, Qt::CaseInsensitive) == 0)
                return &v;
        return nullptr;
    }
    const auto at = m_byName.constFind(valueName.toCaseFolded());
    // The index maps a case-folded name to a position, which stays valid only while m_values is
    // not reordered; that is why `remove` rebuilds it.
    return at == m_byName.cend() ? nullptr : &m_values[size_t(*at)];
}

const StoredValue* StoredKey::find(const QString& valueName) const
{
    // The non-const overload changes nothing, so it is shared here through the cast.
    return const_cast<StoredKey*>(this)->find(valueName);
}

void StoredKey::put(StoredValue value)
{
    // A name that matches in any letter case is replaced whole, including its spelling and kind.
    if (StoredValue* existing = find(value.name)) {
        *existing = std::move(value);
        return;
    }
    m_values.push_back(std::move(value));
    // Once the index exists, each new value is added to it. The ninth value triggers the first
    // full build instead.
    if (!m_byName.isEmpty())
        m_byName.insert(m_values.back().name.toCaseFolded(), qsizetype(m_values.size()) - 1);
    else if (m_values.size() > kFewValues)
        indexValues();
}

void StoredKey::indexValues()
{
    // Clearing first and indexing only above kFewValues makes a key that shrinks back to eight
    // values return to the linear scan.
    m_byName.clear();
    if (m_values.size() <= kFewValues)
        return;
    for (qsizetype i = 0; i < qsizetype(m_values.size()); ++i)
        m_byName.insert(m_values[size_t(i)].name.toCaseFolded(), i);
}

bool StoredKey::remove(const QString& valueName)
{
    const StoredValue* found = find(valueName);
    if (!found)
        return false;
    // Erasing shifts every later value down by one, so the index is rebuilt rather than patched.
    m_values.erase(m_values.begin() + (found - m_values.data()));
    indexValues();
    return true;
}

// Turns forward slashes into backslashes and strips separators at both ends; for example,
// "/Software/Taskarion/" becomes Software\Taskarion.
QString RegistryStore::normalizedPath(const QString& path)
{
    QString p = path;
    p.replace(u'/', u'\\');
    while (p.startsWith(u'\\'))
        p.remove(0, 1);
    while (p.endsWith(u'\\'))
        p.chop(1);
    return p;
}

RegistryStore RegistryStore::load(const QString& fileName)
{
    RegistryStore store;
    QFile file(fileName);
    // A file that does not exist is an empty store, not an error; the file is created at the first
    // save.
    if (!file.exists())
        return store;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw RegistryError(QStringLiteral("Registry file '%1' cannot be read: %2").arg(fileName, file.errorString()));
    // Far beyond any settings file the programs write (50,000 keys take a few MiB): refused before reading.
    if (file.size() > kLargestFile)
        throw RegistryError(QStringLiteral("Registry file '%1' is damaged: it holds %2 bytes, more than %3")
                                .arg(fileName)
                                .arg(file.size())
                                .arg(kLargestFile));
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    StoredKey* current = nullptr;
    int lineNo = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        ++lineNo;
        // Blank lines and lines starting with ';', such as the header that `save` writes, are
        // skipped.
        if (QStringView(line).trimmed().isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            if (!line.endsWith(u']'))
                damaged(fileName, lineNo, "key line without ']'");
            // Strips the brackets. A key repeated later in the file merges into the first one, and
            // values that come after it are added to or replace that key's values.
            current = &store.ensureKey(line.mid(1, line.size() - 2));
            continue;
        }
        // Values before any key line have no key to belong to.
        if (!current)
            damaged(fileName, lineNo, "value outside a key");
        current->put(parseValue(line, fileName, lineNo));
    }
    return store;
}

void RegistryStore::save(const QString& fileName) const
{
    // The leading comment line is skipped by `load`, since it starts with ';'.
    QString text =
        QStringLiteral("; Taskarion registry. Keys in brackets; values as \"name\"=\"text\" or \"name\"=dword:hex.\n");
    for (const auto& key : m_keys) {
        text += u'\n' + QStringLiteral("[%1]\n").arg(key.path());
        for (const auto& v : key.values()) {
            text += quoted(v.name) + u'=';
            if (v.kind == ValueKind::String)
                text += quoted(v.text);
            else
                text += QStringLiteral("dword:%1").arg(v.number, 8, 16, QLatin1Char('0'));
            text += u'\n';
        }
    }
    // A QSaveFile commit puts a new file in place, so the previous permissions are read first and
    // set again afterwards.
    const QFile::Permissions previous = QFile::exists(fileName) ? QFile::permissions(fileName) : QFile::Permissions();
    QSaveFile out(fileName);
    // With the fallback off, the file is only ever replaced by a rename. Readers therefore see
    // either the whole old file or the whole new one, never a partial write.
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly) || out.write(text.toUtf8()) < 0 || !out.commit())
        throw RegistryError(
            QStringLiteral("Registry file '%1' cannot be written: %2").arg(fileName, out.errorString()));
    if (previous)
        QFile::setPermissions(fileName, previous);
}

// Callers' paths are normalized and folded here, while `findFolded` expects a path already folded.
StoredKey* RegistryStore::findKey(const QString& path) { return findFolded(normalizedPath(path).toCaseFolded()); }

StoredKey* RegistryStore::findFolded(const QString& folded)
{
    const auto at = m_byPath.constFind(folded);
    return at == m_byPath.cend() ? nullptr : &m_keys[size_t(*at)];
}

const StoredKey* RegistryStore::findKey(const QString& path) const
{
    return const_cast<RegistryStore*>(this)->findKey(path);
}

StoredKey& RegistryStore::ensureKey(const QString& path)
{
    const QString normalized = normalizedPath(path);
    const QString folded = normalized.toCaseFolded();
    // A path that differs only in letter case returns the existing key, which keeps its first
    // spelling.
    if (StoredKey* k = findFolded(folded))
        return *k;
    m_keys.emplace_back(normalized);
    index(qsizetype(m_keys.size()) - 1, folded);
    return m_keys.back();
}

void RegistryStore::index(qsizetype key, const QString& folded)
{
    m_byPath.insert(folded, key);
    // Walks upward from the deepest parent. For software\taskarion\key5 it adds software\taskarion
    // and then software, and it stops at the first parent already recorded. Stopping early keeps
    // adding keys linear overall.
    for (qsizetype cut = folded.lastIndexOf(u'\\'); cut > 0; cut = folded.lastIndexOf(u'\\', cut - 1)) {
        const QString parent = folded.left(cut);
        if (m_parents.contains(parent))
            break; // and so are its own parents
        m_parents.insert(parent);
    }
}

bool RegistryStore::keyExists(const QString& path) const
{
    const QString p = normalizedPath(path).toCaseFolded();
    // The empty path is the root itself, which always exists.
    return p.isEmpty() || m_byPath.contains(p) || m_parents.contains(p);
}

bool RegistryStore::removeKey(const QString& path)
{
    const QString p = normalizedPath(path);
    // The root cannot be removed through an empty path.
    if (p.isEmpty())
        return false;
    // Appending the separator keeps Key1 from removing its sibling Key10 while still removing
    // Key1\Sub.
    const QString prefix = p + u'\\';
    const auto before = m_keys.size();
    std::erase_if(m_keys, [&](const StoredKey& k) {
        return k.path().compare(p, Qt::CaseInsensitive) == 0 || k.path().startsWith(prefix, Qt::CaseInsensitive);
    });
    if (m_keys.size() == before)
        return false;
    // Erasure moves the remaining keys, and the removed keys' parents may no longer have anything
    // below them, so both indexes are rebuilt from scratch.
    m_byPath.clear();
    m_parents.clear();
    for (qsizetype i = 0; i < qsizetype(m_keys.size()); ++i)
        index(i, m_keys[size_t(i)].path().toCaseFolded());
    return true;
}

} // namespace tk::registry
