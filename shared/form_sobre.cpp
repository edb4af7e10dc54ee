/*
 * Normalises a version string to four dot-separated numbers and builds the About dialog. The
 * dialog has one tab holding the product name and the version in bold labels, with a brand picture
 * at the bottom right, and an Ok button that accepts. The accessors read the two label texts back.
 */
#include "shared/form_sobre.h"

#include "platform/ui/brandpicture.h"
#include "platform/ui/guard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tk::shared {

QString VersionText(const QString& version)
{
    const QString none = QStringLiteral("0.0.0.0");
    const QStringList parts = version.trimmed().split(QLatin1Char('.'));
    if (version.trimmed().isEmpty() || parts.size() > 4)
        return none;
    QStringList numbers;
    for (const QString& part : parts) {
        bool ok = false;
        const uint value = part.toUInt(&ok);
        // Each part is a 16-bit word of the file version.
        if (!ok || value > 0xFFFF)
            return none;
        numbers << QString::number(value);
    }
    while (numbers.size() < 4)
        numbers << QStringLiteral("0");
    return numbers.join(QLatin1Char('.'));
}

namespace {

QLabel* boldLabel(const QString& text, const char* name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

TForm_Sobre::TForm_Sobre(const QString& productName, const QString& version, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form_Sobre"));
    // The dialog deletes itself when closed, so a caller must not use its pointer after it ends.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("About Taskarion"));

    auto* tabs = new QTabWidget(this);
    auto* page = new QWidget(tabs);
    tabs->addTab(page, QStringLiteral("Information"));

    m_product = boldLabel(productName, "lbl_product", page);
    m_version = boldLabel(QStringLiteral("Version: ") + VersionText(version), "lbl_version", page);
    auto* picture = new QLabel(page);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setFixedSize(216, 129);
    picture->setPixmap(tk::ui::brandPicture(QSize(216, 129), productName));

    auto* labels = new QVBoxLayout;
    labels->addWidget(m_product);
    labels->addWidget(m_version);
    labels->addStretch();
    auto* pageLayout = new QHBoxLayout(page);
    pageLayout->addLayout(labels);
    pageLayout->addWidget(picture, 0, Qt::AlignRight | Qt::AlignBottom);

    auto* ok = new QPushButton(QStringLiteral("&Ok"), this);
    ok->setObjectName(QStringLiteral("btn_ok"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, tk::ui::guarded([this] { accept(); }));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(ok, 0, Qt::AlignRight);
    // Starts at 323 by 210 and grows only where the layout's size hint needs more room.
    resize(QSize(323, 210).expandedTo(sizeHint()));
}

QString TForm_Sobre::productLabel() const { return m_product->text(); }

QString TForm_Sobre::versionLabel() const { return m_version->text(); }

} // namespace tk::shared
