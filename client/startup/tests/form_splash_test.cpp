// The splash window's lines stay readable: inside the window, apart from each other, whole, and on a
// part of the picture that its artwork leaves free.
#include "client/startup/form_splash.h"

#include <QImage>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

// The picture's gradient is light everywhere; the artwork's name is drawn dark.
bool onlyBackground(const QImage& picture, const QRect& area)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (QColor(picture.pixel(x, y)).lightness() < 150)
                return false;
    return true;
}

TEST(Form_Splash, ItsLinesAreWholeApartAndOffThePicturesArtwork)
{
    const auto splash = tk::client::makeForm_Splash();
    const auto* picture = splash->findChild<QLabel*>(QStringLiteral("splashPicture"));
    ASSERT_NE(picture, nullptr);
    const QImage image = picture->pixmap().toImage().scaled(splash->size());
    ASSERT_FALSE(onlyBackground(image, image.rect())) << "the picture has artwork to keep clear of";

    QList<QRect> taken;
    for (const char* name : {"productLine", "rightsLine"}) {
        const auto* line = splash->findChild<QLabel*>(QLatin1String(name));
        ASSERT_NE(line, nullptr) << name;
        const QRect box = line->geometry();
        EXPECT_TRUE(splash->rect().contains(box)) << name;
        EXPECT_GE(box.width(), line->sizeHint().width()) << name << " is cut";
        EXPECT_GE(box.height(), line->sizeHint().height()) << name << " is cut";
        EXPECT_TRUE(onlyBackground(image, box)) << name << " lies on the artwork";
        for (const QRect& other : taken)
            EXPECT_FALSE(box.intersects(other)) << name << " overlaps the line above";
        taken << box;
    }
}

} // namespace
