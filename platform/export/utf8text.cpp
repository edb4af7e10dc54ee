/*
 * Builds the ASCII replacement tables that writeUtf8 uses and appends text as UTF-8 with them.
 * Each table starts as identity and has characters overwritten by replace. The public getters
 * build each table once and share it. The two appendUtf8 overloads reserve worst-case room and
 * then keep only the bytes written.
 */
#include "platform/export/utf8text.h"

#include "platform/export/bufferedfile.h"

#include <cstring>

namespace tk::exporting {

namespace {

// Every ASCII character maps to its own single byte. The {} start leaves the replaced bits and the
// printable count at zero.
AsciiReplacements identity()
{
    AsciiReplacements r{};
    for (size_t c = 0; c < r.table.size(); ++c)
        r.table[c] = {{char(c)}, 1};
    return r;
}

// Sets the bytes and marks the character's bit. An empty text gives size 0, which drops the
// character.
void replace(AsciiReplacements& replacements, char c, const char* text)
{
    AsciiReplacement& r = replacements.table[size_t(c)];
    r.size = quint8(std::strlen(text));
    std::memcpy(r.bytes, text, r.size);
    replacements.replaced[c >> 6] |= quint64(1) << (c & 63);
    // Only blank and above go in the list: control characters already fail writeUtf8's range
    // tests. at() throws past the eighth.
    if (c >= 0x20)
        replacements.replacedPrintable.at(size_t(replacements.replacedPrintableCount++)) = char16_t(c);
}

AsciiReplacements makeXmlCharacterReplacements()
{
    AsciiReplacements r = identity();
    for (char c = 0; c < 0x20; ++c)
        if (c != '\t' && c != '\n' && c != '\r')
            replace(r, c, "");
    return r;
}

AsciiReplacements makeMarkupReplacements()
{
    AsciiReplacements r = makeXmlCharacterReplacements();
    replace(r, '&', "&amp;");
    replace(r, '<', "&lt;");
    replace(r, '>', "&gt;");
    replace(r, '"', "&quot;");
    replace(r, '\'', "&#39;");
    // As references, so that an attribute keeps them: a reader turns a plain one into a blank there.
    replace(r, '\t', "&#9;");
    replace(r, '\n', "&#10;");
    replace(r, '\r', "&#13;");
    return r;
}

AsciiReplacements makeHtmlReplacements()
{
    AsciiReplacements r = makeMarkupReplacements();
    // These override the markup entries, so a CR LF pair gives a single <br/>.
    replace(r, '\n', "<br/>");
    replace(r, '\r', "");
    return r;
}

AsciiReplacements makeLineReplacements()
{
    AsciiReplacements r = identity();
    replace(r, '\t', " ");
    replace(r, '\n', " ");
    replace(r, '\r', " ");
    return r;
}

} // namespace

const AsciiReplacements& markupReplacements()
{
    static const AsciiReplacements table = makeMarkupReplacements();
    return table;
}

const AsciiReplacements& htmlReplacements()
{
    static const AsciiReplacements table = makeHtmlReplacements();
    return table;
}

const AsciiReplacements& xmlCharacterReplacements()
{
    static const AsciiReplacements table = makeXmlCharacterReplacements();
    return table;
}

const AsciiReplacements& lineReplacements()
{
    static const AsciiReplacements table = makeLineReplacements();
    return table;
}

void appendUtf8(QByteArray& out, QStringView text, const AsciiReplacements& replacements)
{
    const qsizetype start = out.size();
    // Grows to the worst case, then shrinks to the end writeUtf8 returns. For example, "a<b"
    // reserves 26 bytes and keeps the 6 of "a&lt;b".
    out.resize(start + utf8Room(text));
    out.resize(writeUtf8(out.data() + start, text, replacements) - out.constData());
}

void appendUtf8(BufferedFile& out, QStringView text, const AsciiReplacements& replacements)
{
    out.advance(writeUtf8(out.room(utf8Room(text)), text, replacements));
}

QString markupEscaped(QStringView text)
{
    QByteArray utf8;
    appendMarkup(utf8, text);
    return QString::fromUtf8(utf8);
}

} // namespace tk::exporting
