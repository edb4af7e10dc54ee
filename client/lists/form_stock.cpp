/*
 * Runs the stock dialog. It builds an amount box that starts at "0" and a note box in a fixed-size
 * grid, and it cuts the note to kNoteLength while the user types. On Apply it reads and checks the
 * amount, records the history, changes the stock through the host and then accepts. A bad amount,
 * or a RemoteError from the server, shows a warning and aborts silently, so the dialog stays open
 * for another try. Cancel rejects, and either way WA_DeleteOnClose frees the dialog.
 */
#include "client/lists/form_stock.h"

#include "client/lists/calcedit.h"
#include "client/lists/listshost.h"

#include "platform/remoting/remoteerror.h"
#include "platform/ui/forms/boxes.h"
#include "platform/ui/guard.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/silentabort.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cmath>

namespace tk::client {

TForm_stock::TForm_stock(ListsHost& host, QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                  | Qt::WindowCloseButtonHint)
    , m_host(host)
{
    setObjectName(QStringLiteral("Form_stock"));
    setWindowTitle(QStringLiteral("Stock"));
    // The opener never deletes the dialog (MoveStock only runs it modally), so closing it is what
    // frees it.
    setAttribute(Qt::WA_DeleteOnClose);

    m_amount = new CalcEdit(QStringLiteral("0"), this);
    m_amount->setObjectName(QStringLiteral("fcCalcEdit1"));
    m_amount->setMaxLength(20);
    m_amount->setAlignment(Qt::AlignRight);
    m_memo = new tk::ui::MemoBox(this);
    m_memo->setObjectName(QStringLiteral("cxMemo1"));
    auto* amountLabel = new QLabel(QStringLiteral("Amount:"), this);
    amountLabel->setBuddy(m_amount);
    auto* memoLabel = new QLabel(QStringLiteral("Memo:"), this);
    memoLabel->setBuddy(m_memo);
    auto* apply = new QPushButton(QStringLiteral("&Apply"), this);
    apply->setObjectName(QStringLiteral("TeButton1"));
    apply->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("TeButton2"));
    cancel->setAutoDefault(false);

    auto* layout = new QGridLayout(this);
    layout->addWidget(amountLabel, 0, 0, 1, 2);
    layout->addWidget(m_amount, 1, 0, 1, 2);
    layout->addWidget(memoLabel, 2, 0, 1, 2);
    layout->addWidget(m_memo, 3, 0, 1, 2);
    layout->addWidget(apply, 4, 0);
    layout->addWidget(cancel, 4, 1);
    // The dialog keeps this size; the grid places the widgets inside it.
    setFixedSize(249, 182);

    connect(m_memo, &QPlainTextEdit::textChanged, this, [this] { LimitNote(); });
    // Amount and the catch block end the handler through abortSilently, before accept() is
    // reached; the tests show the dialog then stays open.
    connect(apply, &QPushButton::clicked, this, tk::ui::guarded([this] { ApplyStockChange(); }, "Form_stock.Apply"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TForm_stock::LimitNote()
{
    // Typing or pasting beyond the history's column keeps its first part, the cursor at its end.
    const QString note = m_memo->toPlainText();
    // For example, pasting 600 characters keeps the first 512, while a note of 512 or fewer is
    // left alone.
    if (note.size() <= kNoteLength)
        return;
    // setPlainText emits textChanged. Blocking the memo's signals keeps this from running
    // LimitNote again from inside itself.
    const QSignalBlocker block(m_memo);
    m_memo->setPlainText(note.left(kNoteLength));
    m_memo->moveCursor(QTextCursor::End);
}

double TForm_stock::Amount() const
{
    const QString typed = m_amount->text().trimmed();
    bool ok = false;
    // The user's locale is tried first and the C locale second, so "2.5" is accepted even where
    // the locale writes a decimal comma.
    double amount = QLocale().toDouble(typed, &ok);
    if (!ok)
        amount = QLocale::c().toDouble(typed, &ok);
    // NaN and infinity fail isfinite, and negatives fail the lower bound. For example,
    // "1000000001" passes the parse but exceeds kMaxAmount and is refused.
    if (ok && std::isfinite(amount) && amount >= 0 && amount <= kMaxAmount)
        return amount;
    tk::ui::showMessage(
        QStringLiteral("The amount must be a number from 0 to %1.").arg(QString::number(kMaxAmount, 'f', 0)),
        tk::ui::MessageType::Warning);
    m_amount->setFocus();
    // Amount has no return after this call, so abortSilently never returns here.
    tk::ui::abortSilently();
}

void TForm_stock::ApplyStockChange()
{
    // The check comes before the try, so a refused amount reaches no server call.
    const double amount = Amount();
    try {
        // A MovementKind other than 1 or 2 sends nothing, and the dialog still closes through
        // accept().
        if (MovementKind == 1) {
            // The history is written before the stock call in both branches. If that first call
            // throws, the stock is not changed.
            RecordStockMovement(amount);
            m_host.Aumentar_estoque(amount, PartCode);
        } else if (MovementKind == 2) {
            RecordStockMovement(amount);
            m_host.Diminuir_estoque(amount, PartCode);
        }
    } catch (const tk::remoting::RemoteError& error) {
        // The server refused and kept nothing of that call; the user can correct and try again.
        tk::ui::showMessage(QString::fromUtf8(error.what()), tk::ui::MessageType::Warning);
        // Skips the accept() below, so the dialog stays open with what the user typed.
        tk::ui::abortSilently();
    }
    accept();
}

void TForm_stock::RecordStockMovement(double amount)
{
    // The note is already at most kNoteLength long. MovementKind is stored as the movement type,
    // together with the signed-in user's code.
    m_host.Registrar_historico_part(PartCode, amount, MovementKind, m_memo->toPlainText(), m_host.CurrentUserCode());
}

} // namespace tk::client
