#include "shell/start/startcover.h"

#include <QImage>
#include <QPixmap>
#include <QSplashScreen>

#include <gtest/gtest.h>

#include <memory>

// The dark start's cover shows its picture smoothly stretched over the whole window, the shipped
// picture of one colour as well as any other; to the window system it is a splash screen
// either way.
TEST(StartCover, ShowsItsPictureStretchedOverTheWholeWindow) {
    QImage oneColour(16, 16, QImage::Format_ARGB32);
    oneColour.fill(QColor(0x26, 0x28, 0x2c));
    QImage pattern = oneColour.copy();
    pattern.setPixelColor(3, 5, Qt::white);
    pattern.setPixelColor(12, 9, QColor(0x80, 0x10, 0x40));
    const QRect geometry(40, 30, 850, 530);
    const struct {
        const char* name;
        const QImage& picture;
    } pictures[] = {{"one colour", oneColour}, {"a pattern", pattern}};
    for (const auto& each : pictures) {
        SCOPED_TRACE(each.name);
        const QPixmap pixmap = QPixmap::fromImage(each.picture);
        const std::unique_ptr<QSplashScreen> cover(newStartCover(pixmap, geometry));
        EXPECT_EQ(cover->geometry(), geometry);
        EXPECT_STREQ(cover->metaObject()->className(), "QSplashScreen");
        const QImage shown = cover->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage stretched =
            pixmap.scaled(geometry.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(shown, stretched);
    }
}
