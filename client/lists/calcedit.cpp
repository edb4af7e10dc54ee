/*
 * Adds a trailing button to a line edit that opens a small calculator popup. Keys build a number
 * on the popup's display. Each operation folds that number into a running total, left to right and
 * without precedence. Pressing = writes the result into the edit and closes the popup.
 */
#include "client/lists/calcedit.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStyle>

namespace tk::client {

CalcEdit::CalcEdit(const QString& text, QWidget* parent)
    : QLineEdit(text, parent)
{
    QAction* open = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    open->setObjectName(QStringLiteral("calculatorButton"));
    open->setToolTip(QStringLiteral("Calculator"));
    connect(open, &QAction::triggered, this, &CalcEdit::showCalculator);
}

void CalcEdit::showCalculator()
{
    // Removes any popup left over from an earlier press before building a new one.
    delete m_popup;
    m_popup = new QFrame(this, Qt::Popup);
    m_popup->setAttribute(Qt::WA_DeleteOnClose);
    // Starts from the edit's trimmed text, or from 0 when that is empty, with the total and the
    // pending operation cleared.
    m_display = new QLabel(text().trimmed().isEmpty() ? QStringLiteral("0") : text().trimmed(), m_popup);
    m_display->setAlignment(Qt::AlignRight);
    m_total = 0;
    m_operation = QChar();
    m_fresh = false;
    auto* grid = new QGridLayout(m_popup);
    grid->addWidget(m_display, 0, 0, 1, 4);
    const char* keys[] = {"7", "8", "9", "/", "4", "5", "6", "*", "1", "2", "3", "-", "0", ".", "C", "+"};
    // The keys fill rows 1 to 4, four per row. For example, i=5 lands in row 2, column 1.
    for (int i = 0; i < 16; ++i) {
        auto* key = new QPushButton(QString::fromLatin1(keys[i]), m_popup);
        key->setAutoDefault(false);
        key->setFixedWidth(32);
        connect(key, &QPushButton::clicked, this, [this, k = key->text()] { press(k); });
        grid->addWidget(key, 1 + i / 4, i % 4);
    }
    auto* equals = new QPushButton(QStringLiteral("="), m_popup);
    equals->setAutoDefault(false);
    connect(equals, &QPushButton::clicked, this, [this] { press(QStringLiteral("=")); });
    grid->addWidget(equals, 5, 0, 1, 4);
    m_popup->move(mapToGlobal(rect().bottomLeft()));
    m_popup->show();
}

void CalcEdit::press(const QString& key)
{
    const QChar k = key.front();
    // Parsed with the C locale, so the decimal point is always a dot. Text that does not parse
    // reads as 0.
    const double shown = QLocale::c().toDouble(m_display->text());
    if (k.isDigit() || k == u'.') {
        // After an operation the next digit starts a new number instead of being appended. A lone
        // 0 is replaced, not prefixed.
        QString number = m_fresh || m_display->text() == QStringLiteral("0") ? QString() : m_display->text();
        if (k == u'.' && number.contains(u'.'))
            return;
        m_display->setText(number + k);
        m_fresh = false;
        return;
    }
    if (k == u'C') {
        m_display->setText(QStringLiteral("0"));
        m_total = 0;
        m_operation = QChar();
        return;
    }
    // An operation works the number shown into the total, left to right.
    switch (m_operation.unicode()) {
    case u'+': m_total += shown; break;
    case u'-': m_total -= shown; break;
    case u'*': m_total *= shown; break;
    case u'/': // a division by zero is left out, as no number would come of it
        if (shown != 0)
            m_total /= shown;
        break;
    // With no pending operation, the shown number becomes the total. For example, 2 + 3 * 4 =
    // gives (2+3)*4 = 20.
    default: m_total = shown; break;
    }
    m_display->setText(QString::number(m_total, 'g', 15));
    m_fresh = true;
    // = puts the result into the edit and closes the popup, so no operation needs to be kept.
    if (k == u'=') {
        setText(m_display->text());
        m_popup->close();
        return;
    }
    m_operation = k;
}

} // namespace tk::client
