#pragma once

#include <QDialog>

class QLabel;

namespace tk::shared {

// The four-part version text of a program file ("1.0.13.0"); a missing or unreadable version
// gives "0.0.0.0", and a shorter one is filled up with zeros.
QString VersionText(const QString& version);

// The About box that both programs carry: the product name and the version of the program file,
// in bold, and "&Ok". It frees itself when closed; show it through tk::ui::runModal.
class TForm_Sobre : public QDialog
{
    Q_OBJECT
public:
    // productName: "Taskarion" or "Taskarion Server"; version: the running program's version.
    TForm_Sobre(const QString& productName, const QString& version, QWidget* parent = nullptr);

    QString productLabel() const;
    QString versionLabel() const;

private:
    QLabel* m_product;
    QLabel* m_version;
};

} // namespace tk::shared
