/*
 * Runs a report definition over its datasets and turns the result into pages. A private Run walks
 * the report title, then each data band with its groups, header, rows, nested details, row footers
 * and summary, and finally the report summary, laying out each band the moment it is emitted into
 * a BandStream. While walking, it keeps a stack of the datasets being iterated with their line
 * numbers, plus the running sums, and its resolver answers field, Line and Sum: names from that
 * state at the time of layout. ReportEngine::prepare lays out the page header and footer once,
 * walks the definition, and hands the stream and outline to paginate.
 */
#include "platform/report/engine.h"
#include "platform/dataset/clientdataset.h"
#include "platform/report/bandstream.h"
#include "platform/report/reporterror.h"
#include "platform/report/valueformat.h"

namespace tk::report {

using dataset::ClientDataSet;

namespace {

// One run of a definition: the datasets being walked, their line numbers and the running sums.
class Run
{
public:
    Run(const ReportDefinition& def, const DataSources& sources, const QString& currency)
        : m_def(def)
        , m_currency(currency)
    {
        // Source names and sum names are lowercased, so every later lookup ignores case.
        for (auto it = sources.begin(); it != sources.end(); ++it)
            m_sources.insert(it.key().toLower(), it.value());
        for (const Sum& s : def.sums)
            m_sums.insert(s.name.toLower(), 0.0);
    }

    BandStream walk()
    {
        emitBand(m_def.reportTitle);
        for (const DataBand& band : m_def.data)
            walkData(band, nullptr, 0);
        emitBand(m_def.reportSummary);
        // The stream is moved out to the caller.
        return std::move(m_stream);
    }

    LaidBand layoutAlone(const Band& band) { return layoutBand(band, context()); }

private:
    // One dataset being walked: its lowercased name, used for dataset.field lookups, and the
    // number of rows reached so far, which [Line] reports.
    struct Level
    {
        QString name;
        ClientDataSet* ds;
        int line = 0;
    };

    ClientDataSet* dataSetOf(const QString& name, ClientDataSet* parent)
    {
        // A named source is opened when needed. Failing that, a field of the parent's current row
        // that holds a nested dataset is used.
        if (ClientDataSet* ds = m_sources.value(name.toLower())) {
            if (!ds->isActive())
                ds->open();
            return ds;
        }
        if (parent && parent->fieldIndex(name) >= 0)
            return parent->nestedDataSet(name);
        throw ReportError(QStringLiteral("The report names no dataset '%1'").arg(name));
    }

    void walkData(const DataBand& band, ClientDataSet* parent, int depth)
    {
        ClientDataSet* ds = dataSetOf(band.dataSet, parent);
        // A dataset that is empty or still closed emits nothing, not even its header or summary.
        if (!ds->isActive() || ds->isEmpty())
            return;
        m_levels.push_back({band.dataSet.toLower(), ds, 0});
        QVariant group;
        bool inGroup = false;
        for (ds->first(); !ds->eof(); ds->next()) {
            if (!band.groupField.isEmpty()) {
                const QVariant value = ds->value(band.groupField);
                // A change of value closes the previous group, with its footer and keep end,
                // before the new group header; the first row always opens a group.
                if (!inGroup || value != group) {
                    if (inGroup)
                        closeGroup(band);
                    group = value;
                    inGroup = true;
                    if (band.keepGroupTogether)
                        mark(StreamEntry::Kind::KeepBegin);
                    // With grouping, the outline entry goes on the group header; without it, it
                    // goes on each row band instead.
                    emitBand(band.groupHeader, outlineFor(band, depth));
                }
            }
            Level& level = m_levels.back();
            ++level.line;
            // Sums are added before the row is laid out, so a [Sum:x] in the row band already
            // includes this row.
            addToSums(band.dataSet);
            const bool first = level.line == 1;
            // Only the header and the first row are wrapped in a KeepBegin/KeepEnd pair; details
            // and the row footer come after the KeepEnd.
            if (first && !band.header.isEmpty()) {
                mark(StreamEntry::Kind::KeepBegin);
                emitBand(band.header);
            }
            emitBand(band.row, band.groupField.isEmpty() ? outlineFor(band, depth) : std::vector<OutlineEntry>{});
            if (first && !band.header.isEmpty())
                mark(StreamEntry::Kind::KeepEnd);
            for (const DataBand& detail : band.details)
                walkData(detail, ds, depth + 1);
            emitBand(band.rowFooter);
        }
        if (inGroup)
            closeGroup(band);
        emitBand(band.summary);
        m_levels.pop_back();
    }

    void closeGroup(const DataBand& band)
    {
        emitBand(band.groupFooter);
        if (band.keepGroupTogether)
            mark(StreamEntry::Kind::KeepEnd);
    }

    std::vector<OutlineEntry> outlineFor(const DataBand& band, int depth)
    {
        if (band.outlineText.isEmpty())
            return {};
        OutlineEntry entry;
        // Expanded while the current row is selected, so field names give this row's values.
        entry.text = expandText(band.outlineText, {}, m_currency, resolver());
        entry.level = depth;
        return {entry};
    }

    void addToSums(const QString& dataSet)
    {
        // Each sum over this dataset adds its field from the innermost level's current row.
        for (const Sum& s : m_def.sums)
            if (s.dataSet.compare(dataSet, Qt::CaseInsensitive) == 0)
                m_sums[s.name.toLower()] += m_levels.back().ds->value(s.field).toDouble();
    }

    void mark(StreamEntry::Kind kind)
    {
        StreamEntry e;
        e.kind = kind;
        m_stream.push_back(std::move(e));
    }

    void emitBand(const Band& band, std::vector<OutlineEntry> outline = {})
    {
        // An empty band produces no stream entry and resets no sums.
        if (band.isEmpty())
            return;
        StreamEntry e;
        e.band = layoutBand(band, context());
        e.outline = std::move(outline);
        m_stream.push_back(std::move(e));
        if (band.name.isEmpty())
            return;
        // Sums are cleared only after the band is laid out, so the band named in resetAfter still
        // shows the totals.
        for (const Sum& s : m_def.sums)
            if (s.resetAfter.compare(band.name, Qt::CaseInsensitive) == 0)
                m_sums[s.name.toLower()] = 0;
    }

    LayoutContext context() { return LayoutContext{&m_def.styles, m_currency, resolver()}; }

    NameResolver resolver()
    {
        return [this](const QString& name) { return value(name); };
    }

    QVariant value(const QString& name) const
    {
        // [Line] gives the innermost level's row number, or 0 outside every data band.
        if (name.compare(QLatin1String("Line"), Qt::CaseInsensitive) == 0)
            return m_levels.empty() ? 0 : m_levels.back().line;
        if (name.startsWith(QLatin1String("Sum:"), Qt::CaseInsensitive)) {
            const auto it = m_sums.find(name.mid(4).trimmed().toLower());
            if (it == m_sums.end())
                throw ReportError(QStringLiteral("The report has no sum '%1'").arg(name.mid(4).trimmed()));
            return *it;
        }
        // A dot after the first character names a dataset. The innermost walking level with that
        // name is searched first, then the sources, which are opened when needed.
        const qsizetype dot = name.indexOf(QLatin1Char('.'));
        if (dot > 0) {
            const QString set = name.left(dot).toLower();
            const QString field = name.mid(dot + 1);
            for (auto it = m_levels.rbegin(); it != m_levels.rend(); ++it)
                if (it->name == set)
                    return fieldOf(*it->ds, field, name);
            if (ClientDataSet* ds = m_sources.value(set)) {
                if (!ds->isActive())
                    ds->open();
                return fieldOf(*ds, field, name);
            }
            throw ReportError(QStringLiteral("The report names no dataset '%1'").arg(name.left(dot)));
        }
        // A bare field name resolves against the innermost dataset that has it, then against the
        // datasets further out.
        for (auto it = m_levels.rbegin(); it != m_levels.rend(); ++it)
            if (it->ds->fieldIndex(name) >= 0)
                return it->ds->value(name);
        throw ReportError(QStringLiteral("The report names no field '%1'").arg(name));
    }

    static QVariant fieldOf(const ClientDataSet& ds, const QString& field, const QString& full)
    {
        if (ds.fieldIndex(field) < 0)
            throw ReportError(QStringLiteral("The report names no field '%1'").arg(full));
        // An empty dataset gives a null QVariant instead of a field value.
        return ds.isEmpty() ? QVariant() : ds.value(field);
    }

    const ReportDefinition& m_def;
    QString m_currency;
    QHash<QString, ClientDataSet*> m_sources;
    QHash<QString, double> m_sums;
    std::vector<Level> m_levels;
    BandStream m_stream;
};

} // namespace

ReportEngine::ReportEngine(const ReportDefinition& definition, DataSources sources)
    : m_definition(definition)
    , m_sources(std::move(sources))
    , m_currency(systemCurrencySymbol())
{
}

PreparedReport ReportEngine::prepare()
{
    // The page header and footer are laid out before the walk, with no level active, so [Line]
    // gives 0 in them, sums are still zero, and a bare field name throws.
    Run run(m_definition, m_sources, m_currency);
    PageFrame frame;
    frame.setup = m_definition.page;
    frame.currencySymbol = m_currency;
    frame.pageHeader = run.layoutAlone(m_definition.pageHeader);
    frame.pageFooter = run.layoutAlone(m_definition.pageFooter);
    const BandStream stream = run.walk();

    PreparedReport report;
    report.title = m_definition.title;
    report.preview = m_definition.preview;
    report.pages = paginate(stream, frame, &report.outline);
    return report;
}

} // namespace tk::report
