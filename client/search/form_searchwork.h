#pragma once

#include <QDialog>

#include <memory>

class QComboBox;
class QLineEdit;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace tk::client {

class TDtm_geral;
class TDtm_Taskarions;
class SearchHost;
class PeriodEditors;

// "Search Taskarions": which work orders the main window lists, chosen on one of five tabs. "&Search"
// hands the choice to one of the list's filters, updates the count and closes; "&Cancel" changes
// nothing. Home cycles the first three tabs. Shown over window.
class TForm_SearchWork : public QDialog
{
    Q_OBJECT
public:
    TForm_SearchWork(SearchHost& host, TDtm_geral& geral, TDtm_Taskarions& taskarions, QWidget& window);
    ~TForm_SearchWork() override;

    enum Tab { ByRegistrationDate, ByStatusAndDate, ByClient, ByStatus, ByNumber };

    QTabWidget* pageControl() const { return m_tabs; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* dateTab();
    QWidget* statusAndDateTab();
    QWidget* clientTab();
    QWidget* statusTab();
    QWidget* numberTab();
    QComboBox* statusCombo(const char* name, QWidget* parent);

    void ResetSearchFields();
    void RunSearch();
    void FormKeyDown(int key);
    void PickClient();
    void ClientCodeChanged();
    // The code chosen in a status combo; says so and aborts silently when none is.
    int chosenStatus(QComboBox& combo);
    // The client code box as a whole number; says so and aborts silently when it is not one.
    int clientCode();

    SearchHost& m_host;
    QWidget& m_window;
    TDtm_geral& m_geral;
    TDtm_Taskarions& m_taskarions;
    QTabWidget* m_tabs;
    std::unique_ptr<PeriodEditors> m_registered; // tab 0
    std::unique_ptr<PeriodEditors> m_statusPeriod; // tab 1
    QComboBox* m_statusAndDate;
    QComboBox* m_status;
    QLineEdit* m_clientName;
    QLineEdit* m_clientCode;
    QToolButton* m_clientSearch;
    QString m_checkedCode; // the code whose name the name box shows
    QSpinBox* m_first;
    QSpinBox* m_last;
};

} // namespace tk::client
