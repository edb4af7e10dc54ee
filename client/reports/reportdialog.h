#pragma once

#include <QString>
#include <functional>

class QDialog;
class QSize;
class QWidget;

namespace tk::client {

// The frame every report dialog shares: its options on one tab, then "&Print" (TeButton1), which runs
// print under the guard, and a button that closes the dialog (TeButton2) at the bottom right.
void frameReportDialog(QDialog& dialog, QWidget* page, const QString& tabCaption, const QString& closeCaption,
                       std::function<void()> print, const QSize& size);

} // namespace tk::client
