#include "platform/report/preparedfile.h"
#include "platform/report/reporterror.h"

#include <QBuffer>
#include <QCborArray>
#include <QCborMap>
#include <QFile>
#include <QSaveFile>

namespace tk::report {

namespace {

const QString kMagic = QStringLiteral("taskarion prepared report");
constexpr int kVersion = 1;

QCborArray rectOf(const QRectF& r) { return {r.x(), r.y(), r.width(), r.height()}; }
QRectF rectFrom(const QCborValue& v)
{
    const QCborArray a = v.toArray();
    return QRectF(a.at(0).toDouble(), a.at(1).toDouble(), a.at(2).toDouble(), a.at(3).toDouble());
}
QString colorOf(const QColor& c) { return c.isValid() ? c.name(QColor::HexArgb) : QString(); }
QColor colorFrom(const QCborValue& v) { return v.toString().isEmpty() ? QColor() : QColor(v.toString()); }

QCborMap itemOf(const PageItem& i)
{
    QCborMap m;
    m[QLatin1String("k")] = int(i.kind);
    m[QLatin1String("r")] = rectOf(i.rect);
    if (!i.text.isEmpty())
        m[QLatin1String("t")] = i.text;
    m[QLatin1String("f")] = QCborArray{i.font.family, i.font.pointSize, i.font.bold, i.font.italic, i.font.underline};
    m[QLatin1String("a")] = int(i.align);
    m[QLatin1String("w")] = i.wordWrap;
    m[QLatin1String("c")] = colorOf(i.color);
    m[QLatin1String("b")] = colorOf(i.background);
    m[QLatin1String("fr")] = i.frame;
    m[QLatin1String("lw")] = i.lineWidth;
    m[QLatin1String("ru")] = int(i.rule);
    m[QLatin1String("ck")] = i.checked;
    if (!i.picture.isNull()) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        i.picture.save(&buffer, "PNG");
        m[QLatin1String("p")] = png;
    }
    return m;
}

PageItem itemFrom(const QCborMap& m)
{
    PageItem i;
    const int kind = int(m.value(QLatin1String("k")).toInteger());
    if (kind < 0 || kind > int(PageItem::Kind::CheckBox))
        throw ReportError(QStringLiteral("Unknown page item"));
    i.kind = PageItem::Kind(kind);
    i.rect = rectFrom(m.value(QLatin1String("r")));
    i.text = m.value(QLatin1String("t")).toString();
    const QCborArray f = m.value(QLatin1String("f")).toArray();
    i.font = TextFont{f.at(0).toString(), f.at(1).toDouble(), f.at(2).toBool(), f.at(3).toBool(), f.at(4).toBool()};
    i.align = Qt::Alignment(int(m.value(QLatin1String("a")).toInteger()));
    i.wordWrap = m.value(QLatin1String("w")).toBool();
    i.color = colorFrom(m.value(QLatin1String("c")));
    i.background = colorFrom(m.value(QLatin1String("b")));
    i.frame = int(m.value(QLatin1String("fr")).toInteger()) & int(FrameLine::All);
    i.lineWidth = m.value(QLatin1String("lw")).toDouble();
    i.rule = m.value(QLatin1String("ru")).toInteger() == 1 ? RuleStyle::Double : RuleStyle::Single;
    i.checked = m.value(QLatin1String("ck")).toBool();
    if (m.contains(QLatin1String("p")))
        i.picture = QImage::fromData(m.value(QLatin1String("p")).toByteArray(), "PNG");
    return i;
}

} // namespace

void savePreparedReport(const PreparedReport& report, const QString& path)
{
    QCborArray pages;
    for (const Page& page : report.pages) {
        QCborArray items;
        for (const PageItem& item : page.items)
            items.append(itemOf(item));
        pages.append(QCborMap{{QLatin1String("w"), page.size.width()},
                              {QLatin1String("h"), page.size.height()},
                              {QLatin1String("items"), items}});
    }
    QCborArray outline;
    for (const OutlineEntry& e : report.outline)
        outline.append(QCborArray{e.text, e.level, e.page, e.y});
    const QCborMap root{{QLatin1String("magic"), kMagic},
                        {QLatin1String("version"), kVersion},
                        {QLatin1String("title"), report.title},
                        {QLatin1String("preview"),
                         QCborArray{report.preview.maximized, report.preview.pageWidthZoom,
                                    report.preview.outlineVisible, report.preview.findEnabled}},
                        {QLatin1String("pages"), pages},
                        {QLatin1String("outline"), outline}};
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QCborValue(root).toCbor()) < 0 || !file.commit())
        throw ReportError(QStringLiteral("Cannot write file '%1': %2").arg(path, file.errorString()));
}

PreparedReport loadPreparedReport(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("Cannot read file '%1': %2").arg(path, file.errorString()));
    QCborParserError error;
    const QCborValue value = QCborValue::fromCbor(file.readAll(), &error);
    const QCborMap root = value.toMap();
    if (error.error != QCborError::NoError || root.value(QLatin1String("magic")).toString() != kMagic)
        throw ReportError(QStringLiteral("File '%1' is not a prepared report").arg(path));
    if (root.value(QLatin1String("version")).toInteger() != kVersion)
        throw ReportError(QStringLiteral("File '%1' is a prepared report of another version").arg(path));
    PreparedReport report;
    report.title = root.value(QLatin1String("title")).toString();
    const QCborArray preview = root.value(QLatin1String("preview")).toArray();
    report.preview =
        PreviewOptions{preview.at(0).toBool(), preview.at(1).toBool(), preview.at(2).toBool(), preview.at(3).toBool()};
    for (const QCborValue& p : root.value(QLatin1String("pages")).toArray()) {
        const QCborMap pm = p.toMap();
        Page page;
        page.size = QSizeF(pm.value(QLatin1String("w")).toDouble(), pm.value(QLatin1String("h")).toDouble());
        for (const QCborValue& i : pm.value(QLatin1String("items")).toArray())
            page.items.push_back(itemFrom(i.toMap()));
        report.pages.push_back(std::move(page));
    }
    for (const QCborValue& o : root.value(QLatin1String("outline")).toArray()) {
        const QCborArray a = o.toArray();
        report.outline.push_back(
            {a.at(0).toString(), int(a.at(1).toInteger()), int(a.at(2).toInteger()), a.at(3).toDouble()});
    }
    return report;
}

} // namespace tk::report
