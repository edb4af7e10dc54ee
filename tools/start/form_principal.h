#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QRadioButton;

namespace tk::start {

// The files of the installation medium that the launcher hands on, all beside the launcher itself.
inline const QString kServerSetup = QStringLiteral("TavelinServer");
inline const QString kClientSetup = QStringLiteral("TavelinClient");
inline const QString kHelpFile = QStringLiteral("Tavelin.chm");

// The launcher's window: pick the server or the client, then install it or open the help file.
class TForm1 : public QWidget
{
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);

    QRadioButton& serverOption() const { return *chk_Hrserver; }
    QRadioButton& clientOption() const { return *chk_hrclient; }
    QLabel& helpLink() const { return *Label2; }

    void RunSelectedSetup();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Label2Click();

    QRadioButton* chk_Hrserver;
    QRadioButton* chk_hrclient;
    QLabel* Label2;
    QPushButton* btn_instalar;
    QPushButton* TeThemeButton2;
};

} // namespace tk::start
