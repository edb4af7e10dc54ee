#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <QTimer>

class QLabel;
class QStatusBar;

namespace tk::client {

// The main window's four status-bar panels, addressed by index: 0 the work-order count, 1 the user,
// 2 the current date and time (kept current here), 3 the computer name.
class StatusPanels : public QObject
{
public:
    explicit StatusPanels(QStatusBar& bar);

    void setText(int panel, const QString& text);
    QString text(int panel) const;
    int width(int panel) const;

private:
    void showTime();
    // As wide as its text needs.
    void fit(int panel);

    QList<QLabel*> m_texts;
    QList<QWidget*> m_panels;
    QTimer m_clock;
};

} // namespace tk::client
