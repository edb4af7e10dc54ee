#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QString>
#include <vector>

namespace tk::report {

// Every length of a definition is in millimetres, every font size in points.

struct TextFont
{
    QString family = QStringLiteral("Arial");
    double pointSize = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const TextFont&) const = default;
};

enum class FrameLine { None = 0, Left = 1, Top = 2, Right = 4, Bottom = 8, All = 15 };
enum class RuleStyle { Single, Double };
enum class ObjectKind { Text, Picture, Rule, Box, CheckBox };

// One thing printed in a band, placed relative to the band's top left corner.
struct ReportObject
{
    ObjectKind kind = ObjectKind::Text;
    QRectF rect; // mm within the band
    // Text: literal text with [expressions]: [field], [dataset.field], [Line], [Page], [TotalPages],
    // [Sum:name], and terms joined by "+" ([Sum:a + Sum:b]).
    QString text;
    QString field; // the field of a picture or a check box
    QString format; // "%2.2m" money, "%0.2f" fixed, or a date-time pattern such as "M/d/yy h:mm:ss AP"
    QString style; // a named style of the definition; its font and colours unless set here
    bool hasFont = false;
    TextFont font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    bool wordWrap = true;
    // A text grows to its content, a box or vertical rule to the band's bottom; the objects below a
    // growing text move down with it.
    bool stretch = false;
    QColor color = Qt::black;
    QColor background; // invalid = none
    int frame = int(FrameLine::None);
    double lineWidth = 0.2; // mm, of frames and rules
    RuleStyle rule = RuleStyle::Single;
};

struct Style
{
    TextFont font;
    QColor color = Qt::black;
    QColor background;
};

struct Band
{
    QString name; // for sums that reset after it
    double height = 0; // mm; the band grows with stretching objects
    std::vector<ReportObject> objects;
    bool isEmpty() const { return objects.empty() && height <= 0; }
};

// A data band repeats its row band for each row of its dataset and, nested, for the rows of its
// detail bands (master / detail / subdetail, or a sub-report with its own header and summary).
struct DataBand
{
    // A dataset of the report's sources, or a nested dataset field of the enclosing band's dataset.
    QString dataSet;
    Band header; // before the first row, kept with it
    Band row; // once per row
    Band rowFooter; // after each row and its details
    Band summary; // after the last row
    std::vector<DataBand> details;
    // Grouping: a new group starts where the field's value changes.
    QString groupField;
    Band groupHeader;
    Band groupFooter;
    bool keepGroupTogether = false;
    QString outlineText; // an outline entry per group (or per row without grouping); [expressions] allowed
};

// A running total of a field over the rows of a dataset, cleared after the band that shows it.
struct Sum
{
    QString name;
    QString dataSet;
    QString field;
    QString resetAfter; // band name
};

struct PageSetup
{
    double width = 210, height = 297; // portrait A4
    bool landscape = false;
    QMarginsF margins{10, 10, 10, 10};
    double printableWidth() const { return pageWidth() - margins.left() - margins.right(); }
    double pageWidth() const { return landscape ? height : width; }
    double pageHeight() const { return landscape ? width : height; }
};

struct PreviewOptions
{
    bool maximized = false;
    bool pageWidthZoom = false; // else 100 %
    bool outlineVisible = false;
    bool findEnabled = true;
};

struct ReportDefinition
{
    QString title;
    PageSetup page;
    PreviewOptions preview;
    QHash<QString, Style> styles;
    Band reportTitle;
    Band pageHeader;
    Band pageFooter;
    Band reportSummary;
    std::vector<DataBand> data;
    std::vector<Sum> sums;
};

} // namespace tk::report
