#pragma once

#include <QLineEdit>
#include <QPointer>

class QLabel;

namespace tk::client {

// A number box with a drop-down calculator: its button opens keys for digits and the four
// operations, worked left to right from the box's number; "=" puts the result into the box.
class CalcEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit CalcEdit(const QString& text, QWidget* parent = nullptr);

    // The calculator, shown under the box; null while closed.
    QWidget* calculator() const { return m_popup; }
    void showCalculator();

private:
    void press(const QString& key);

    QPointer<QWidget> m_popup; // frees itself when it closes
    QPointer<QLabel> m_display;
    double m_total = 0;
    QChar m_operation;
    bool m_fresh = true; // the next digit starts a new number
};

} // namespace tk::client
