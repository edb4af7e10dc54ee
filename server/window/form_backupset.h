#pragma once

#include <QDialog>

class QLineEdit;

namespace tk::server {

// The backup settings: the backup folder, typed or chosen. "&Ok" stores the text as it stands; the
// window's close button stores nothing. It frees itself when closed.
class TForm_backupset : public QDialog
{
    Q_OBJECT
public:
    explicit TForm_backupset(QWidget* parent = nullptr);

    QLineEdit* folderEdit() const { return m_folder; }

    // Lets the operator choose the folder; a chosen folder always ends with a separator.
    void ChooseFolder();
    void Save();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* m_folder;
};

} // namespace tk::server
