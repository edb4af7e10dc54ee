#pragma once

#include <QByteArray>
#include <QStringView>
#include <array>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace tk::exporting {

class BufferedFile;

// What an ASCII character is written as: up to seven bytes (none drops it).
struct AsciiReplacement
{
    char bytes[7];
    quint8 size;
};
struct AsciiReplacements
{
    std::array<AsciiReplacement, 128> table;
    quint64 replaced[2]; // bit c set: c is not written as itself
    // The printable characters (from the blank on) that are replaced, for the eight-at-a-time test.
    std::array<char16_t, 8> replacedPrintable;
    int replacedPrintableCount;

    const AsciiReplacement& operator[](size_t c) const { return table[c]; }
    bool isReplaced(unsigned c) const { return (replaced[c >> 6] >> (c & 63)) & 1; }
};

// The room writeUtf8 may use for text: six bytes a UTF-16 unit ("&quot;"), and slack for the
// eight-byte copy of a replacement.
constexpr qsizetype utf8Room(QStringView text) { return text.size() * 6 + 8; }

// Writes text as UTF-8 at out, which has utf8Room(text) bytes of room, replacing ASCII characters
// by the table; returns the end. Characters no file format can hold (unpaired
// surrogates, U+FFFE and U+FFFF) are dropped.
// Inline: it runs once for every cell of every export.
inline char* writeUtf8(char* out, QStringView text, const AsciiReplacements& replacements);

void appendUtf8(QByteArray& out, QStringView text, const AsciiReplacements& replacements);
void appendUtf8(BufferedFile& out, QStringView text, const AsciiReplacements& replacements);

// HTML and XML content and attribute values: &, <, >, " and ', tab and line breaks as references,
// and the control characters XML cannot hold (all but tab, line feed and carriage return) dropped.
const AsciiReplacements& markupReplacements();

// HTML content as a page shows it: markup escaped, line breaks as <br/> (a carriage return before
// a line feed dropped); a tab stays a reference, which readers show as a blank.
const AsciiReplacements& htmlReplacements();

// Text for a writer that escapes markup itself: the control characters XML cannot hold dropped.
const AsciiReplacements& xmlCharacterReplacements();

// One line of tab-separated text: tabs and line breaks inside a cell become blanks.
const AsciiReplacements& lineReplacements();

inline void appendMarkup(QByteArray& out, QStringView text) { appendUtf8(out, text, markupReplacements()); }
inline void appendMarkup(BufferedFile& out, QStringView text) { appendUtf8(out, text, markupReplacements()); }

// The text escaped for HTML or XML, for writers that build their markup as text.
QString markupEscaped(QStringView text);

inline char* writeUtf8(char* p, QStringView text, const AsciiReplacements& replacements)
{
    const char16_t* s = text.utf16();
    const char16_t* const end = s + text.size();
    while (s < end) {
        // Most text is printable ASCII written as itself: eight or four characters at a time.
#ifdef __SSE2__
        if (end - s >= 8) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
            // Signed compares: a unit from 0x8000 on counts as below the blank, which sends it the
            // long way too.
            __m128i other = _mm_or_si128(_mm_cmplt_epi16(units, _mm_set1_epi16(0x20)),
                                         _mm_cmpgt_epi16(units, _mm_set1_epi16(0x7E)));
            for (int i = 0; i < replacements.replacedPrintableCount; ++i)
                other = _mm_or_si128(other,
                                     _mm_cmpeq_epi16(units, _mm_set1_epi16(short(replacements.replacedPrintable[i]))));
            if (_mm_movemask_epi8(other) == 0) {
                _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(units, units));
                p += 8;
                s += 8;
                continue;
            }
        }
#endif
        if (end - s >= 4) {
            quint64 four;
            std::memcpy(&four, s, sizeof four);
            const unsigned c0 = four & 0xFFFF, c1 = (four >> 16) & 0xFFFF, c2 = (four >> 32) & 0xFFFF, c3 = four >> 48;
            if (!(four & 0xFF80FF80FF80FF80ull)
                && !(int(replacements.isReplaced(c0)) | int(replacements.isReplaced(c1))
                     | int(replacements.isReplaced(c2)) | int(replacements.isReplaced(c3)))) {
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

} // namespace tk::exporting
