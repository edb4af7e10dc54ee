#pragma once

#include <QByteArray>
#include <QStringView>
#include <array>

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

    const AsciiReplacement& operator[](size_t c) const { return table[c]; }
    bool isReplaced(unsigned c) const { return (replaced[c >> 6] >> (c & 63)) & 1; }
};

// The room writeUtf8 may use for text: six bytes a UTF-16 unit ("&quot;"), and slack for the
// eight-byte copy of a replacement.
constexpr qsizetype utf8Room(QStringView text) { return text.size() * 6 + 8; }

// Writes text as UTF-8 at out, which has utf8Room(text) bytes of room, replacing ASCII characters
// by the table; returns the end. Characters no file format can hold (unpaired
// surrogates, U+FFFE and U+FFFF) are dropped.
char* writeUtf8(char* out, QStringView text, const AsciiReplacements& replacements);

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

} // namespace tk::exporting
