#pragma once

#include "client/datamodules/datasetdescription.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QRadioButton;
class QSpinBox;

namespace tk::client {

class PeriodEditors;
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
    ~TForm_r_orders() override;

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
    std::unique_ptr<PeriodEditors> m_period;
    QComboBox* cxLookupComboBox1 = nullptr;
    QSpinBox* cxSpinEdit1 = nullptr;
};

} // namespace tk::client
