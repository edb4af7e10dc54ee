#pragma once

#include <QLabel>
#include <QPlainTextEdit>

class QLineEdit;

namespace tk::ui {

// A box of several lines that Tab and Shift+Tab leave, as every other box of a form: text meant for
// the next box never lands in this one. Ctrl+Tab types a tab character.
class MemoBox : public QPlainTextEdit
{
public:
    explicit MemoBox(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// A picture box: the whole picture scaled down to fit (never up), its sides in proportion, centred.
// A big picture does not make the box, nor its form, any bigger.
class PictureBox : public QLabel
{
public:
    explicit PictureBox(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_scaled; // the picture at the size last painted
    qint64 m_scaledFrom = 0; // the cache key of the picture it was scaled from
};

// A box that only shows a value (a name behind a code, a price from the catalogue): on the info
// colour, not typed into, and passed by Tab, which goes on to the next box that takes input. A click
// still puts the cursor there, to select and copy.
void makeShowOnly(QLineEdit& box);

} // namespace tk::ui
