#include "client/mainwindow/statuspanels.h"

#include "client/forms/pictures.h"

#include "platform/values/displayformat.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QStatusBar>

namespace tk::client {

namespace {

struct PanelDesign
{
    const char* text;
    QIcon (*icon)();
};

// Each panel is as wide as its text, and the last one has the rest of the bar, so that at the
// window's design size none of them cuts its text (fixed widths of 200, 200, 100 and 50 pixels would
// cut the computer's name).
const PanelDesign kPanels[] = {
    {"Total Taskarions:", &Pictures::orderCount},
    {"User:", &Pictures::user},
    {"", nullptr}, // the current date and time
    {"Computer name:", nullptr},
};

} // namespace

StatusPanels::StatusPanels(QStatusBar& bar)
    : QObject(&bar)
{
    // The design's 8-point font.
    QFont font = bar.font();
    font.setPixelSize(11);
    bar.setFont(font);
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
        const bool last = &design == &kPanels[std::size(kPanels) - 1];
        bar.addWidget(panel, last ? 1 : 0);
        m_panels << panel;
        m_texts << text;
    }
    for (int panel = 0; panel < m_panels.size(); ++panel)
        fit(panel);
    connect(&m_clock, &QTimer::timeout, this, [this] { showTime(); });
    m_clock.start(1000);
    showTime();
}

void StatusPanels::setText(int panel, const QString& text)
{
    m_texts.at(panel)->setText(text);
    fit(panel);
}

void StatusPanels::fit(int panel)
{
    if (panel == m_panels.size() - 1)
        return; // it has the rest of the bar
    m_panels.at(panel)->setFixedWidth(m_panels.at(panel)->sizeHint().width());
}

QString StatusPanels::text(int panel) const { return m_texts.at(panel)->text(); }

int StatusPanels::width(int panel) const { return m_panels.at(panel)->width(); }

void StatusPanels::showTime() { setText(2, tk::values::dateTimeText(QDateTime::currentDateTime())); }

} // namespace tk::client
