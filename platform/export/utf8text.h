#pragma once

#include <QByteArray>
#include <QStringView>
#include <array>

namespace tk::exporting {

// What an ASCII character is written as: null for itself, "" to drop it, else the text given.
using AsciiReplacements = std::array<const char*, 128>;

// Appends text as UTF-8, replacing ASCII characters by the table. Characters no file format can
// hold (unpaired surrogates, U+FFFE and U+FFFF) are dropped.
void appendUtf8(QByteArray& out, QStringView text, const AsciiReplacements& replacements);

// HTML and XML content and attribute values: &, <, >, " and ', tab and line breaks as references,
// and the control characters XML cannot hold (all but tab, line feed and carriage return) dropped.
const AsciiReplacements& markupReplacements();

// Text for a writer that escapes markup itself: the control characters XML cannot hold dropped.
const AsciiReplacements& xmlCharacterReplacements();

// One line of tab-separated text: tabs and line breaks inside a cell become blanks.
const AsciiReplacements& lineReplacements();

inline void appendMarkup(QByteArray& out, QStringView text) { appendUtf8(out, text, markupReplacements()); }

} // namespace tk::exporting
