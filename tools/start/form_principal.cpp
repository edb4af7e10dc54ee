/*
 * Builds the install launcher. On the left is a coloured band with a vertical caption; on the
 * right are a help link, two exclusive options with their descriptions, a brand picture, and the
 * Install and Exit buttons. Install starts the setup program for the checked option from the
 * launcher's own folder. Double-clicking an option checks it and does the same, and clicking the
 * help link opens the help file beside the launcher. Double clicks and link clicks reach the form
 * through an event filter on the options and the link, and every action runs through the ui guard
 * helpers under a name.
 */
#include "tools/start/form_principal.h"

#include "platform/shell/programversion.h"
#include "platform/shell/shell.h"
#include "platform/ui/brandpicture.h"
#include "platform/ui/guard.h"
#include "platform/ui/placement.h"
#include "platform/ui/rotatedlabel.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tk::start {

namespace {

// The medium is the launcher's own folder, wherever the user started it from.
QString besideLauncher(const QString& name) { return QDir(QCoreApplication::applicationDirPath()).filePath(name); }

// The result is ignored: a missing file or a refused start leaves the launcher as it was.
void startSetup(const QString& name)
{
    // The program starts with no arguments and with the launcher's folder as its working folder.
    shell::shell().startProgram({besideLauncher(name), {}, QCoreApplication::applicationDirPath()});
}

QLabel* label(const QString& text, const char* name, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

QLabel* picture(const QPixmap& pixmap, const char* name, QWidget* parent)
{
    auto* l = label(QString(), name, parent);
    l->setPixmap(pixmap);
    return l;
}

QLabel* description(const QString& text, const char* name, QWidget* parent)
{
    auto* l = label(text, name, parent);
    l->setWordWrap(true);
    // A left margin of 16 indents each description under its option's text.
    l->setContentsMargins(16, 0, 0, 0);
    return l;
}

// A round question mark in the band's colour, beside the help link.
QPixmap helpPicture(const QColor& colour)
{
    // Drawn on a transparent 32 by 32 square. The circle is inset by one pixel on each side so its
    // antialiased edge stays inside the pixmap, and the question mark is centred in the full
    // square.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(1, 1, 30, 30));
    QFont font = painter.font();
    font.setPixelSize(22);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, QStringLiteral("?"));
    return pixmap;
}

QRadioButton* option(const QString& text, const char* name, QWidget* parent)
{
    auto* b = new QRadioButton(text, parent);
    b->setObjectName(QLatin1String(name));
    QFont bold = b->font();
    bold.setBold(true);
    b->setFont(bold);
    return b;
}

QPushButton* button(const QString& text, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    // 97 by 33 is only a floor; a longer caption or larger font widens the button.
    b->setMinimumSize(97, 33);
    b->setAutoDefault(false);
    return b;
}

QFrame* band(QWidget* parent)
{
    auto* shape = new QFrame(parent);
    shape->setObjectName(QStringLiteral("Shape1"));
    shape->setFixedWidth(65);
    shape->setAutoFillBackground(true);
    QPalette colours = shape->palette();
    // The band's Window colour becomes the palette's Highlight, and autoFillBackground paints it.
    // helpPicture is given the same Highlight colour, so the two match under any style.
    colours.setColor(QPalette::Window, colours.color(QPalette::Highlight));
    shape->setPalette(colours);
    auto* caption = new tk::ui::RotatedLabel(QStringLiteral("Taskarion"), shape);
    caption->setObjectName(QStringLiteral("fcLabel1"));
    QFont big = caption->font();
    // The caption is 2.2 times the inherited point size; for example, 9 point becomes 19.8 point.
    big.setPointSizeF(big.pointSizeF() * 2.2);
    big.setBold(true);
    caption->setFont(big);
    caption->setRaised(true);
    auto* layout = new QVBoxLayout(shape);
    layout->setContentsMargins(8, 16, 8, 16);
    layout->addWidget(caption, 0, Qt::AlignHCenter | Qt::AlignTop);
    layout->addStretch();
    return shape;
}

} // namespace

TForm1::TForm1(QWidget* parent)
    : QWidget(parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Taskarion Install Options"));

    const QString version = shell::programVersion();
    Label2 = label(QStringLiteral("Click here for help"), "Label2", this);
    Label2->setCursor(Qt::PointingHandCursor);
    QFont underlined = Label2->font();
    underlined.setUnderline(true);
    Label2->setFont(underlined);
    auto* image2 = picture(helpPicture(palette().color(QPalette::Highlight)), "Image2", this);
    image2->setCursor(Qt::PointingHandCursor);

    chk_Hrserver = option(QStringLiteral("Taskarion Server - Version %1").arg(version), "chk_Hrserver", this);
    auto* serverText =
        description(QStringLiteral("Use this option to install Taskarion Server and required applications."),
                    "TeThemeLabel1", this);
    chk_hrclient = option(QStringLiteral("Taskarion Client - Version %1 ").arg(version), "chk_hrclient", this);
    auto* clientText =
        description(QStringLiteral("Use this option to install Taskarion Client and required applcations. "
                                   "Taskarion Client requires a computer with the Taskarion Server installed."),
                    "TeThemeLabel2", this);
    // The button group makes the two options exclusive, and checking the server option here means
    // a selection exists from the start.
    auto* options = new QButtonGroup(this);
    options->addButton(chk_Hrserver);
    options->addButton(chk_hrclient);
    chk_Hrserver->setChecked(true);

    auto* image1 = picture(ui::brandPicture(QSize(150, 40), QStringLiteral("Taskarion")), "Image1", this);
    auto* address = label(QStringLiteral("www.velmora.example"), "Label1", this);
    btn_instalar = button(QStringLiteral("&Install"), "btn_instalar", this);
    TeThemeButton2 = button(QStringLiteral("&Exit"), "TeThemeButton2", this);

    auto* top = new QHBoxLayout;
    top->addStretch();
    top->addWidget(Label2);
    top->addStretch();
    top->addWidget(image2);
    auto* brand = new QVBoxLayout;
    brand->addWidget(image1);
    brand->addWidget(address);
    auto* bottom = new QHBoxLayout;
    bottom->addLayout(brand);
    bottom->addStretch();
    bottom->addWidget(btn_instalar, 0, Qt::AlignBottom);
    bottom->addWidget(TeThemeButton2, 0, Qt::AlignBottom);
    auto* column = new QVBoxLayout;
    column->setContentsMargins(14, 8, 6, 8);
    column->addLayout(top);
    column->addSpacing(8);
    column->addWidget(chk_Hrserver);
    column->addWidget(serverText);
    column->addSpacing(8);
    column->addWidget(chk_hrclient);
    column->addWidget(clientText);
    column->addStretch();
    column->addLayout(bottom);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(band(this));
    layout->addLayout(column);

    // Tab runs server option, client option, Install, Exit; the help link is reached only with the
    // mouse.
    setTabOrder(chk_Hrserver, chk_hrclient);
    setTabOrder(chk_hrclient, btn_instalar);
    setTabOrder(btn_instalar, TeThemeButton2);
    chk_Hrserver->setFocus();

    connect(btn_instalar, &QPushButton::clicked, this,
            ui::guarded(this, &TForm1::RunSelectedSetup, "TForm1.btn_instalarClick"));
    connect(TeThemeButton2, &QPushButton::clicked, this,
            ui::guarded([this] { close(); }, "TForm1.TeThemeButton2Click"));
    // The filter watches the two options for double clicks and the label for button releases,
    // since QLabel has no clicked signal.
    for (QWidget* watched :
         {static_cast<QWidget*>(chk_Hrserver), static_cast<QWidget*>(chk_hrclient), static_cast<QWidget*>(Label2)})
        watched->installEventFilter(this);

    // The window is fixed at 503 by 263, grown in either direction only if the layout's size hint
    // needs it.
    setFixedSize(QSize(503, 263).expandedTo(sizeHint()));
    ui::centreOnScreen(*this);
}

// The two checks are independent, but the group allows at most one checked option, so one request
// starts at most one setup.
void TForm1::RunSelectedSetup()
{
    if (chk_Hrserver->isChecked())
        startSetup(kServerSetup);
    if (chk_hrclient->isChecked())
        startSetup(kClientSetup);
}

// The help file is resolved against the launcher's folder, like the setup programs, and the result
// of opening it is not checked.
void TForm1::Label2Click() { shell::openDocument(besideLauncher(kHelpFile)); }

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    // The filter acts first and then passes the event on, because QWidget::eventFilter returns
    // false here, so the option still handles the double click itself.
    if (event->type() == QEvent::MouseButtonDblClick && (watched == chk_Hrserver || watched == chk_hrclient)) {
        // A double click means this option, whatever order the press events came in.
        static_cast<QRadioButton*>(watched)->setChecked(true);
        ui::runGuarded([this] { RunSelectedSetup(); }, QStringLiteral("TForm1.chk_DblClick"));
    } else if (watched == Label2 && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Only a left-button release inside the label counts, so pressing on the link and dragging
        // off it starts nothing.
        if (mouse->button() == Qt::LeftButton && Label2->rect().contains(mouse->position().toPoint()))
            ui::runGuarded([this] { Label2Click(); }, QStringLiteral("TForm1.Label2Click"));
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tk::start
