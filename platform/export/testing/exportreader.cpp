/*
 * Reads a written export back into a ReadExport for tests: lines of cells, the field names of XML
 * columns, and for a workbook its entry names, shared strings and sheet XML. Problems are
 * collected as texts in errors rather than raised, and reading goes on with what is left.
 * readExport picks the reader by format; HTML and XML share one markup reader, text is split at
 * line feeds and tabs, and a workbook is opened with libzip and the cells of sheet1.xml placed by
 * their references.
 */
#include "platform/export/testing/exportreader.h"

#include <QFile>
#include <QXmlStreamReader>
#include <zip.h>

namespace tk::exporting::testing {

namespace {

QByteArray fileBytes(const QString& path, QStringList& errors)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        errors << QStringLiteral("cannot open %1: %2").arg(path, file.errorString());
        return {};
    }
    return file.readAll();
}

void noteXmlError(const QXmlStreamReader& xml, QStringList& errors)
{
    if (xml.hasError())
        errors << QStringLiteral("XML error at line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
}

// The text of the element the reader is on, a <br/> inside it read as the line break it shows.
QString elementText(QXmlStreamReader& xml)
{
    QString text;
    // depth counts nesting below the current element, so the loop ends at its own end element;
    // "<td>a<br/>b</td>" gives "a\nb".
    for (int depth = 1; depth > 0 && !xml.atEnd();) {
        xml.readNext();
        if (xml.isCharacters())
            text += xml.text();
        else if (xml.isStartElement())
            ++depth, text += xml.name() == QLatin1String("br") ? QStringLiteral("\n") : QString();
        else if (xml.isEndElement())
            --depth;
    }
    return text;
}

// Lines as elements named line, cells as elements named in cells; XML and HTML alike. XML's
// column captions make the header line.
void readMarkup(const QByteArray& bytes, const QString& line, const QStringList& cells, ReadExport& out)
{
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const QString name = xml.name().toString();
        if (name == line) {
            out.lines.append(QList<ReadCell>());
        } else if (name == QLatin1String("column")) {
            // XML column captions come before any row element, so the first column opens the
            // header line.
            if (out.lines.isEmpty())
                out.lines.append(QList<ReadCell>());
            out.fields << xml.attributes().value(QLatin1String("field")).toString();
            out.lines.last() << ReadCell{xml.readElementText()};
        } else if (cells.contains(name) && !out.lines.isEmpty()) {
            out.lines.last() << ReadCell{elementText(xml)};
        }
    }
    noteXmlError(xml, out.errors);
}

void readText(const QByteArray& bytes, ReadExport& out)
{
    if (!bytes.endsWith('\n'))
        out.errors << QStringLiteral("the last line has no line end");
    // "a\tb\n" splits into "a\tb" and an empty tail, which removeLast drops; without the final
    // line end, removeLast drops the real last line, as the error above notes.
    QList<QByteArray> lines = bytes.split('\n');
    lines.removeLast();
    for (const QByteArray& line : lines) {
        QList<ReadCell> cells;
        for (const QByteArray& cell : line.split('\t'))
            cells << ReadCell{QString::fromUtf8(cell)};
        out.lines << cells;
    }
}

QStringList readSharedStrings(const QByteArray& bytes, QStringList& errors)
{
    QStringList strings;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        xml.readNext();
        // Each t element in document order is one entry, its position the index a cell of type "s"
        // holds.
        if (xml.isStartElement() && xml.name() == QLatin1String("t"))
            strings << xml.readElementText();
    }
    noteXmlError(xml, errors);
    return strings;
}

int columnOf(QStringView reference)
{
    int column = 0;
    for (const QChar c : reference) {
        if (!c.isUpper())
            break;
        // The reference's leading capitals read as base 26 from A = 1: "C7" gives column 2, "AB3"
        // gives 1 * 26 + 2 - 1 = 27; no letters give -1.
        column = column * 26 + (c.unicode() - 'A' + 1);
    }
    return column - 1;
}

void readSheet(ReadExport& out)
{
    QXmlStreamReader xml(out.sheetXml);
    QString type;
    int column = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("row")) {
            // Resizing to the 1-based row number makes the last line this row's; rows skipped in
            // between stay empty lines.
            out.lines.resize(xml.attributes().value(QLatin1String("r")).toInt());
        } else if (xml.name() == QLatin1String("c")) {
            // Remembered for the v element that follows inside this cell.
            type = xml.attributes().value(QLatin1String("t")).toString();
            column = columnOf(xml.attributes().value(QLatin1String("r")));
        } else if (xml.name() == QLatin1String("v") && !out.lines.isEmpty()) {
            const QString v = xml.readElementText();
            QList<ReadCell>& line = out.lines.last();
            if (line.size() <= column)
                line.resize(column + 1);
            // value() gives an empty text for an index outside the shared strings.
            if (type == QLatin1String("s"))
                line[column] = ReadCell{out.sharedStrings.value(v.toInt()), false};
            else
                line[column] = ReadCell{v, true};
        } else if (xml.name() == QLatin1String("f")) {
            // No text may be written as a formula, so any f element is reported.
            out.errors << QStringLiteral("the sheet holds a formula");
        }
    }
    noteXmlError(xml, out.errors);
}

// The entries of a workbook, read straight from the zip: its names have folders, which the
// archive layer's extraction refuses on purpose.
QByteArray zipEntry(zip_t* zip, const char* name, QStringList& errors)
{
    zip_file_t* file = zip_fopen(zip, name, 0);
    if (!file) {
        errors << QStringLiteral("the workbook has no %1").arg(QString::fromUtf8(name));
        return {};
    }
    QByteArray bytes;
    char block[65536];
    zip_int64_t n = 0;
    // zip_fread gives the bytes read, 0 at the end and -1 on an error, which the loop leaves in n.
    while ((n = zip_fread(file, block, sizeof block)) > 0)
        bytes.append(block, qsizetype(n));
    if (n < 0)
        errors << QStringLiteral("%1 could not be read").arg(QString::fromUtf8(name));
    zip_fclose(file);
    return bytes;
}

void readXlsx(const QString& fileName, ReadExport& out)
{
    int error = 0;
    // ZIP_CHECKCONS makes libzip check the archive's consistency on opening; a failure leaves its
    // code in error.
    zip_t* zip = zip_open(QFile::encodeName(fileName).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!zip) {
        out.errors << QStringLiteral("not a zip archive (libzip error %1)").arg(error);
        return;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i)
        out.entries << QString::fromUtf8(zip_get_name(zip, zip_uint64_t(i), 0));
    // Shared strings come first, as readSheet looks cells up in them.
    out.sharedStrings = readSharedStrings(zipEntry(zip, "xl/sharedStrings.xml", out.errors), out.errors);
    out.sheetXml = zipEntry(zip, "xl/worksheets/sheet1.xml", out.errors);
    zip_close(zip);
    readSheet(out);
}

} // namespace

QStringList ReadExport::texts(qsizetype line) const
{
    QStringList result;
    // value() gives an empty list for a line that does not exist, so the result is then empty.
    for (const ReadCell& cell : lines.value(line))
        result << cell.text;
    return result;
}

ReadExport readExport(const QString& fileName, ExportFormat format)
{
    ReadExport out;
    switch (format) {
    case ExportFormat::Excel: readXlsx(fileName, out); break;
    case ExportFormat::Html:
        readMarkup(fileBytes(fileName, out.errors), QStringLiteral("tr"), {QStringLiteral("th"), QStringLiteral("td")},
                   out);
        break;
    case ExportFormat::Xml:
        readMarkup(fileBytes(fileName, out.errors), QStringLiteral("row"), {QStringLiteral("cell")}, out);
        break;
    case ExportFormat::Text: readText(fileBytes(fileName, out.errors), out); break;
    }
    return out;
}

} // namespace tk::exporting::testing
