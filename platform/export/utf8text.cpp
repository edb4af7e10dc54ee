#include "platform/export/utf8text.h"

#include <cstring>

namespace tk::exporting {

namespace {

constexpr qsizetype kLongestReplacement = 6; // "&quot;"

AsciiReplacements makeXmlCharacterReplacements()
{
    AsciiReplacements r{};
    for (char c = 0; c < 0x20; ++c)
        r[size_t(c)] = "";
    r['\t'] = r['\n'] = r['\r'] = nullptr;
    return r;
}

AsciiReplacements makeMarkupReplacements()
{
    AsciiReplacements r = makeXmlCharacterReplacements();
    r['&'] = "&amp;";
    r['<'] = "&lt;";
    r['>'] = "&gt;";
    r['"'] = "&quot;";
    r['\''] = "&#39;";
    // As references, so that an attribute keeps them: a reader turns a plain one into a blank there.
    r['\t'] = "&#9;";
    r['\n'] = "&#10;";
    r['\r'] = "&#13;";
    return r;
}

AsciiReplacements makeLineReplacements()
{
    AsciiReplacements r{};
    r['\t'] = r['\n'] = r['\r'] = " ";
    return r;
}

} // namespace

const AsciiReplacements& markupReplacements()
{
    static const AsciiReplacements table = makeMarkupReplacements();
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
    // Room for the worst case first, so the loop writes through a plain pointer; trimmed after.
    const qsizetype start = out.size();
    out.resize(start + text.size() * kLongestReplacement);
    char* p = out.data() + start;
    const char16_t* s = text.utf16();
    const char16_t* const end = s + text.size();
    while (s < end) {
        const char16_t c = *s++;
        if (c < 0x80) {
            if (const char* r = replacements[c]) {
                const size_t n = std::strlen(r);
                std::memcpy(p, r, n);
                p += n;
            } else {
                *p++ = char(c);
            }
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
    out.resize(p - out.data());
}

} // namespace tk::exporting
