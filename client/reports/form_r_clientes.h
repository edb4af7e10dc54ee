#pragma once

#include <QDialog>

namespace tk::client {

class Tdtm_reports;

// "Report - Clients": prints every client not deleted, as many times as the user asks before closing.
class TForm_r_clientes : public QDialog
{
    Q_OBJECT
public:
    explicit TForm_r_clientes(Tdtm_reports& reports, QWidget* parent = nullptr);

    void PrintAllClients();

private:
    Tdtm_reports& m_reports;
};

} // namespace tk::client
