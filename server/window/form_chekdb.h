#pragma once

#include <QDialog>

class QRadioButton;

namespace tk::server {

class Tdtm_geral;
class TForm_progress;

// The check-and-repair dialog: verify the tables (repairing the damaged ones) or rebuild every
// table's indexes, with the progress window up meanwhile. It stays open after a run and frees itself
// when closed.
class TForm_chekdb : public QDialog
{
    Q_OBJECT
public:
    TForm_chekdb(Tdtm_geral& dtm, TForm_progress& progress, QWidget* parent = nullptr);

    void CheckNow();

private:
    Tdtm_geral& m_dtm;
    TForm_progress& m_progress;
    QRadioButton* m_withoutIndexes;
    QRadioButton* m_withIndexes;
};

} // namespace tk::server
