#pragma once

#include <QDialog>

class QFileDialog;
class QRadioButton;

namespace tk::client {

// "Print to File": the format and the file of a grid export. A fresh dialog for every export, so
// each one starts with "Excel File" and no file name; the opener reads the choice and frees it.
class TForm_print : public QDialog
{
    Q_OBJECT
public:
    explicit TForm_print(QWidget* parent = nullptr);

    int ExportFormat() const { return m_exportFormat; } // 1 Excel, 2 HTML, 3 text, 4 XML
    QString ExportFileName() const { return m_exportFileName; } // empty until a file is taken
    bool Confirmed() const { return m_confirmed; } // true after "&Print" and a file

    // "&Print": asks for the file, then takes the selected format. A file dialog cancelled leaves
    // the export unconfirmed, so no file is written.
    void TakeExportChoice();

    QFileDialog& SaveDialog1() const { return *m_saveDialog; }

private:
    void TeButton1Click();
    void TeButton2Click();

    QList<QRadioButton*> m_options; // in the order of the format numbers
    QFileDialog* m_saveDialog = nullptr;
    int m_exportFormat = 1;
    QString m_exportFileName;
    bool m_confirmed = false;
};

} // namespace tk::client
