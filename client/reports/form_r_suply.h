#pragma once

#include "client/datamodules/datasetdescription.h"

#include <QDialog>
#include <memory>

namespace tk::client {

class PeriodEditors;
class Tdtm_relats;

// "Report" of stock movements: prints the movements of a period, today's when it opens, as many
// times as the user asks before closing.
class TForm_r_suply : public QDialog
{
    Q_OBJECT
public:
    TForm_r_suply(Tdtm_relats& relats, Clock clock = clientNow, QWidget* parent = nullptr);
    ~TForm_r_suply() override;

    void PrintMovements();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Tdtm_relats& m_relats;
    Clock m_clock;
    bool m_shown = false;
    std::unique_ptr<PeriodEditors> m_period;
};

} // namespace tk::client
