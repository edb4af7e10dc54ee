#include "platform/export/utf8text.h"

#include "platform/export/bufferedfile.h"

#include <cstring>

namespace tk::exporting {

namespace {

AsciiReplacements identity()
{
    AsciiReplacements r{};
    for (size_t c = 0; c < r.table.size(); ++c)
        r.table[c] = {{char(c)}, 1};
    return r;
}

void replace(AsciiReplacements& replacements, char c, const char* text)
{
    AsciiReplacement& r = replacements.table[size_t(c)];
    r.size = quint8(std::strlen(text));
    std::memcpy(r.bytes, text, r.size);
    replacements.replaced[c >> 6] |= quint64(1) << (c & 63);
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

char* writeUtf8(char* p, QStringView text, const AsciiReplacements& replacements)
{
    const char16_t* s = text.utf16();
    const char16_t* const end = s + text.size();
    while (s < end) {
        // Most text is ASCII written as itself: four characters at a time, without a table copy each.
        if (end - s >= 4) {
            quint64 four;
            std::memcpy(&four, s, sizeof four);
            const unsigned c0 = four & 0xFFFF, c1 = (four >> 16) & 0xFFFF, c2 = (four >> 32) & 0xFFFF, c3 = four >> 48;
            if (!(four & 0xFF80FF80FF80FF80ull)
                && !(replacements.isReplaced(c0) | replacements.isReplaced(c1) | replacements.isReplaced(c2)
                     | replacements.isReplaced(c3))) {
                const quint32 bytes = c0 | (c1 << 8) | (c2 << 16) | (c3 << 24);
                std::memcpy(p, &bytes, sizeof bytes);
                p += 4;
                s += 4;
                continue;
            }
        }
        const char16_t c = *s++;
        if (c < 0x80) {
            // Eight bytes copied whatever the size, without a branch: utf8Room leaves the slack.
            const AsciiReplacement& r = replacements[c];
            std::memcpy(p, &r, sizeof r);
            p += r.size;
        } else if (c < 0x800) {
            *p++ = char(0xC0 | (c >> 6));
            *p++ = char(0x80 | (c & 0x3F));
        } else if (QChar::isHighSurrogate(c)) {
            if (s == end || !QChar::isLowSurrogate(*s))
                continue;
            const char32_t u = QChar::surrogateToUcs4(c, *s++);
            *p++ = char(0xF0 | (u >> 18));
            *p++ = char(0x80 | ((u >> 12) & 0x3F));
            *p++ = char(0x80 | ((u >> 6) & 0x3F));
            *p++ = char(0x80 | (u & 0x3F));
        } else if (QChar::isLowSurrogate(c) || c == 0xFFFE || c == 0xFFFF) {
            continue;
        } else {
            *p++ = char(0xE0 | (c >> 12));
            *p++ = char(0x80 | ((c >> 6) & 0x3F));
            *p++ = char(0x80 | (c & 0x3F));
        }
    }
    return p;
}

void appendUtf8(QByteArray& out, QStringView text, const AsciiReplacements& replacements)
{
    const qsizetype start = out.size();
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
