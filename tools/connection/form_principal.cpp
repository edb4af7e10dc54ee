/*
 * Builds the address window: a labelled line edit above the Ok and Cancel buttons, with tab order
 * running box, Ok, Cancel. When the window is shown, the box is filled from ReadHostIp. Ok writes
 * the box through WriteHostIp and then closes, while Cancel only closes. Every handler runs
 * through the ui guard helpers under a name, so an exception from the registry code is reported
 * and stops only that handler.
 */
#include "tools/connection/form_principal.h"

#include "platform/ui/guard.h"
#include "platform/ui/placement.h"
#include "tools/connection/hostip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace tk::connection {

namespace {

QPushButton* button(const QString& text, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setMinimumSize(75, 25);
    // With auto-default off, neither button becomes the default button just by taking focus.
    b->setAutoDefault(false);
    return b;
}

} // namespace

TForm1::TForm1(QWidget* parent)
    : QWidget(parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Taskarion Settings"));

    auto* label = new QLabel(QStringLiteral("IP or Server Name:"), this);
    label->setObjectName(QStringLiteral("TeLabel1"));
    cxTextEdit1 = new QLineEdit(this);
    cxTextEdit1->setObjectName(QStringLiteral("cxTextEdit1"));
    cxTextEdit1->setMinimumWidth(217);
    label->setBuddy(cxTextEdit1);
    TeButton1 = button(QStringLiteral("&Ok"), "TeButton1", this);
    TeButton2 = button(QStringLiteral("&Cancel"), "TeButton2", this);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(TeButton1);
    buttons->addWidget(TeButton2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(4);
    layout->addWidget(label);
    layout->addWidget(cxTextEdit1);
    layout->addSpacing(6);
    layout->addLayout(buttons);

    setTabOrder(cxTextEdit1, TeButton1);
    setTabOrder(TeButton1, TeButton2);
    cxTextEdit1->setFocus();

    connect(TeButton1, &QPushButton::clicked, this,
            ui::guarded(this, &TForm1::TeButton1Click, "TForm1.TeButton1Click"));
    connect(TeButton2, &QPushButton::clicked, this,
            ui::guarded(this, &TForm1::TeButton2Click, "TForm1.TeButton2Click"));

    // The window is fixed at 237 by 93 unless the layout's size hint is larger in a direction; for
    // example, a hint of 260 by 90 yields 260 by 93.
    setFixedSize(QSize(237, 93).expandedTo(sizeHint()));
    ui::centreOnScreen(*this);
}

void TForm1::showEvent(QShowEvent* event)
{
    // Only non-spontaneous show events, the ones show() sends, reload the box. A show event from
    // the window system, such as on restore from minimised, leaves typed text alone.
    QWidget::showEvent(event);
    // A value that cannot be read is reported, and the window opens with an empty box.
    if (!event->spontaneous())
        ui::runGuarded([this] { ShowHostIp(); }, QStringLiteral("TForm1.FormShow"));
}

void TForm1::ShowHostIp() { cxTextEdit1->setText(ReadHostIp()); }

void TForm1::StoreHostIp() { WriteHostIp(cxTextEdit1->text()); }

void TForm1::TeButton1Click()
{
    // A refused write raises before close, so the window stays for a correction or Cancel.
    StoreHostIp();
    close();
}

void TForm1::TeButton2Click() { close(); }

} // namespace tk::connection
