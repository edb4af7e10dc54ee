/*
 * Gives the whole application one look: the Fusion style when it can be made, a light palette with
 * a blue selection, and a font raised to a readable minimum. The palette is built fresh in
 * lightPalette and installed after the style is chosen. The font check reads the size in points
 * first and falls back to pixels, because a font sized in pixels reports a point size of -1.
 */
#include "platform/ui/style.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QStyleFactory>

namespace tk::ui {

namespace {

// Starts from a default QPalette, so any role not set here keeps Qt's default; the two-argument
// setColor calls fill every colour group at once.
QPalette lightPalette()
{
    const QColor window(0xEE, 0xF1, 0xF6);
    const QColor text(0x1A, 0x1A, 0x1A);
    const QColor selection(0x2F, 0x5F, 0xB3);
    const QColor disabledText(0x6E, 0x6E, 0x6E);

    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::AlternateBase, QColor(0xE8, 0xEF, 0xFA));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(0xE4, 0xE9, 0xF1));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Highlight, selection);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xE1));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, disabledText);
    p.setColor(QPalette::Link, selection);
    p.setColor(QPalette::LinkVisited, QColor(0x5B, 0x3F, 0x9E));
    p.setColor(QPalette::Light, Qt::white);
    p.setColor(QPalette::Midlight, QColor(0xF4, 0xF6, 0xFA));
    p.setColor(QPalette::Mid, QColor(0xA8, 0xB2, 0xC2));
    p.setColor(QPalette::Dark, QColor(0x80, 0x8A, 0x99));
    p.setColor(QPalette::Shadow, QColor(0x50, 0x50, 0x50));
    // These Disabled colours must come after the all-group setters above, which would otherwise
    // overwrite them.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabledText);
    p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0x9A, 0xA8, 0xC0));
    return p;
}

} // namespace

void applyApplicationStyle(QApplication& app)
{
    // QStyleFactory::create returns null for a style it cannot make, and the current style then
    // stays.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        app.setStyle(fusion);
    app.setPalette(lightPalette());
    // 9 points is 12 pixels at 96 dpi, the smallest size that stays comfortable to read.
    QFont font = app.font();
    // Example: 8 pt becomes 9 pt and 10 pt is left alone; a non-positive point size means the font
    // is sized in pixels, which the next branch handles.
    if (font.pointSizeF() > 0 && font.pointSizeF() < 9.0) {
        font.setPointSizeF(9.0);
        app.setFont(font);
    } else if (font.pointSizeF() <= 0 && font.pixelSize() > 0 && font.pixelSize() < 12) {
        // Example: 11 px becomes 12 px, and 14 px is left alone.
        font.setPixelSize(12);
        app.setFont(font);
    }
}

} // namespace tk::ui
