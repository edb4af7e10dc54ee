#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace tk::connection {

// The one window of TkConnection: shows the stored server address and stores what the user typed.
class TForm1 : public QWidget
{
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);

    QLineEdit& addressBox() const { return *cxTextEdit1; }

    void ShowHostIp();
    void StoreHostIp();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void TeButton1Click();
    void TeButton2Click();

    QLineEdit* cxTextEdit1;
    QPushButton* TeButton1;
    QPushButton* TeButton2;
};

} // namespace tk::connection
