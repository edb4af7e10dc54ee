#pragma once

namespace tk::exporting {

class ExportTarget;
struct Table;

// Each writes the table, a header of captions first, into the target's temporary file.

// An HTML page holding one table: the captions as header cells, one row per table row.
void writeHtml(const Table& table, const ExportTarget& target);

// <grid><columns><column field="…">caption</column>…</columns><row><cell>text</cell>…</row>…</grid>
void writeXml(const Table& table, const ExportTarget& target);

// UTF-8 text, one row a line (line feeds), the cells of a row separated by a tab.
void writeText(const Table& table, const ExportTarget& target);

} // namespace tk::exporting
