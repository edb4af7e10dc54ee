#include "client/mainwindow/statuspanels.h"

#include "client/mainwindow/pictures.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QStatusBar>

namespace tk::client {

namespace {

struct PanelDesign
{
    const char* text;
    int width;
    QIcon (*icon)();
    bool clock = false; // keeps the current date and time, always wide enough to show it
};

// The widths of the design, in pixels of its 13-pixel font. The last panel reaches the bar's right
// edge, as a status bar's last panel does, so the computer's name is never cut off.
const PanelDesign kPanels[] = {
    {"Total Taskarions:", 200, &Pictures::orderCount},
    {"User:", 200, &Pictures::user},
    {"", 100, nullptr, true},
    {"Computer name:", 50, nullptr},
};

} // namespace

StatusPanels::StatusPanels(QStatusBar& bar)
    : QObject(&bar)
{
    // The widths were made for a 13-pixel font; they grow with the font in use.
    const double scale = qMax(1.0, bar.fontMetrics().height() / 13.0);
    for (const PanelDesign& design : kPanels) {
        auto* panel = new QWidget(&bar);
        auto* layout = new QHBoxLayout(panel);
        layout->setContentsMargins(2, 0, 2, 0);
        layout->setSpacing(4);
        if (design.icon) {
            auto* picture = new QLabel(panel);
            picture->setPixmap(design.icon().pixmap(16, 16));
            layout->addWidget(picture);
        }
        auto* text = new QLabel(QString::fromLatin1(design.text), panel);
        text->setTextFormat(Qt::PlainText); // the user's name as the database holds it
        layout->addWidget(text, 1);
        int width = int(design.width * scale);
        if (design.clock)
            width = qMax(width, text->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000 00:00")) + 12);
        const bool last = &design == &kPanels[std::size(kPanels) - 1];
        if (last) {
            panel->setMinimumWidth(width);
            bar.addWidget(panel, 1);
        } else {
            panel->setFixedWidth(width);
            bar.addWidget(panel);
        }
        m_panels << panel;
        m_texts << text;
    }
    connect(&m_clock, &QTimer::timeout, this, [this] { showTime(); });
    m_clock.start(1000);
    showTime();
}

void StatusPanels::setText(int panel, const QString& text)
{
    m_texts.at(panel)->setText(text);
}

QString StatusPanels::text(int panel) const
{
    return m_texts.at(panel)->text();
}

int StatusPanels::width(int panel) const
{
    return m_panels.at(panel)->width();
}

void StatusPanels::showTime()
{
    m_texts.at(2)->setText(QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm")));
}

} // namespace tk::client
