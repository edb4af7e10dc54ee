#pragma once

#include "client/datamodules/datasetspec.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QRadioButton;
class QSpinBox;
class QTimeEdit;

namespace tk::client {

class TDtm_Taskarions;
class Tdtm_relats;

// "Report": prints all work orders, those registered in a period, those of one status or one by
// number, as many times as the user asks before closing. It opens on today's period.
class TForm_r_orders : public QDialog
{
    Q_OBJECT
public:
    TForm_r_orders(Tdtm_relats& relats, TDtm_Taskarions& taskarions, Clock clock = clientNow,
                   QWidget* parent = nullptr);

    // Fetches the chosen selection (under the wait window) and shows its report.
    void PrintSelection();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildPage();
    void SetDefaultPeriod();
    void SelectByDate();
    void SelectByNumber();
    // Closes the report rows, runs the selection and fetches them, the wait window up meanwhile.
    template<typename Select>
    void fetch(Select&& select);

    Tdtm_relats& m_relats;
    TDtm_Taskarions& m_taskarions;
    Clock m_clock;
    bool m_shown = false;
    QRadioButton* TeRadioButton1 = nullptr;
    QRadioButton* TeRadioButton2 = nullptr;
    QRadioButton* TeRadioButton3 = nullptr;
    QRadioButton* TeRadioButton4 = nullptr;
    QDateEdit* wwDBDateTimePicker1 = nullptr;
    QDateEdit* wwDBDateTimePicker2 = nullptr;
    QTimeEdit* cxTimeEdit1 = nullptr;
    QTimeEdit* cxTimeEdit2 = nullptr;
    QComboBox* cxLookupComboBox1 = nullptr;
    QSpinBox* cxSpinEdit1 = nullptr;
};

} // namespace tk::client
