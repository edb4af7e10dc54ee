#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace tk::client {

class CalcEdit;
class ListsHost;

// The stock dialog: moves a quantity of one part in (MovementKind 1, "Add") or out (2, "remove")
// with a note. "&Apply" records the movement and then changes the stock, through the server; the
// dialog frees itself when it closes. The opener sets PartCode and MovementKind before showing it.
class TForm_stock : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kNoteLength = 512; // what the history keeps of a note
    static constexpr double kMaxAmount = 1e9; // a quantity beyond any stock this business keeps

    explicit TForm_stock(ListsHost& host, QWidget* parent = nullptr);

    qint32 PartCode = 0;
    qint32 MovementKind = 0;

    CalcEdit& fcCalcEdit1() const { return *m_amount; }
    QPlainTextEdit& cxMemo1() const { return *m_memo; }

private:
    void ApplyStockChange();
    void RecordStockMovement(double amount);
    // The amount typed, or a warning and a silent abort for one that is no quantity to move.
    double Amount() const;
    void LimitNote();

    ListsHost& m_host;
    CalcEdit* m_amount;
    QPlainTextEdit* m_memo;
};

} // namespace tk::client
