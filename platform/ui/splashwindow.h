#pragma once

#include <QPixmap>
#include <QWidget>

class QLabel;

namespace tk::ui {

// A borderless window centred on the screen, shown without being modal while a program starts:
// a picture filling it and two lines of text at its bottom left, in a band that the picture leaves
// free of its artwork.
class SplashWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr QSize clientSize() { return {450, 293}; }
    // The height of the band at the bottom where the lines are written.
    static constexpr int textBandHeight() { return 36; }

    SplashWindow(const QPixmap& picture, const QString& productLine, const QString& rightsLine,
                 QWidget* parent = nullptr);

    // Shows the window and paints it at once, for start-up steps that process no events.
    void showNow();

    QString productLine() const;
    QString rightsLine() const;

private:
    QLabel* m_product;
    QLabel* m_rights;
};

} // namespace tk::ui
