#pragma once

#include <QDialog>

class QPushButton;

namespace tk::ui {
class DataGrid;
}

namespace tk::shared {

class ComputersHost;

// The list of registered computers over the host's computers dataset. Its buttons and keys call the
// host's operations to add, edit and delete a computer. The opener sets SearchMode (2 browses and
// hides Select) before showing it modally, reads Picked, PickedCode and PickedName, and frees it.
class TForm_Search_Pcs : public QDialog
{
    Q_OBJECT
public:
    TForm_Search_Pcs(ComputersHost& host, QWidget* parent = nullptr);
    ~TForm_Search_Pcs() override;

    qint32 SearchMode = 0;
    bool Picked = false;
    qint32 PickedCode = 0;
    QString PickedName;

    tk::ui::DataGrid* grid() const { return m_grid; }
    // The width of the "Computer Name" column, which differs between the programs.
    void setNameColumnWidth(int width);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Select();

    ComputersHost& m_host;
    tk::ui::DataGrid* m_grid;
    QPushButton* m_select;
    QPushButton* m_add;
    QPushButton* m_edit;
    QPushButton* m_delete;
};

} // namespace tk::shared
