#include "platform/export/cp437.h"

#include <QString>
#include <array>
#include <memory>

namespace tk::exporting {

namespace {

// The characters of bytes 0x80 to 0xFF.
constexpr char16_t kUpperHalf[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

constexpr char kNone = 0; // no byte: NUL ends a label, so it is never written

// The byte of every character of the Basic Multilingual Plane, kNone where the code page lacks it.
using ByteTable = std::array<char, 0x10000>;

std::unique_ptr<ByteTable> makeByteTable()
{
    auto table = std::make_unique<ByteTable>();
    table->fill(kNone);
    for (char16_t c = 0x20; c < 0x7F; ++c)
        (*table)[c] = char(c);
    (*table)[u'\t'] = (*table)[u'\n'] = (*table)[u'\r'] = ' ';
    for (int i = 0; i < 128; ++i)
        (*table)[kUpperHalf[i]] = char(0x80 + i);
    return table;
}

const ByteTable& byteTable()
{
    static const std::unique_ptr<ByteTable> table = makeByteTable();
    return *table;
}

bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

// What a reader takes for signs the code page lacks and that have no base letters.
const char* readableForm(char32_t c)
{
    switch (c) {
    case U'€': return "EUR";
    case U'©': return "(C)";
    case U'®': return "(R)";
    case U'–':
    case U'—': return "-";
    case U'‘':
    case U'’':
    case U'‚': return "'";
    case U'“':
    case U'”':
    case U'„': return "\"";
    case U'•': return "*";
    default: return nullptr;
    }
}

// The readable form or the base letters of a character the code page lacks, or "?".
void appendReplacement(QByteArray& out, char32_t c)
{
    if (const char* readable = readableForm(c)) {
        out += readable;
        return;
    }
    const ByteTable& bytes = byteTable();
    const qsizetype before = out.size();
    const QString decomposed = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_KD);
    for (const QChar part : decomposed)
        if (!part.isMark() && bytes[part.unicode()] != kNone)
            out += bytes[part.unicode()];
    if (out.size() == before)
        out += '?';
}

} // namespace

QByteArray toCodePage437(QStringView text)
{
    const ByteTable& bytes = byteTable();
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), text[++i].unicode());
        if (c < 0x10000 && bytes[c] != kNone)
            out += bytes[c];
        else if (!isControl(c))
            appendReplacement(out, c);
    }
    return out;
}

} // namespace tk::exporting
