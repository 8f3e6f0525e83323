// Icons whose files are read when first drawn: what a plain file icon would draw, from pictures
// read no earlier than needed.
#include "foundation/widgets/fileicon.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString writePicture(const QTemporaryDir& dir, const QString& name, QSize size, QColor colour) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    const QString path = dir.filePath(name);
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

QColor centre(const QPixmap& pixmap) {
    const QImage image = pixmap.toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

} // namespace

// Made before its file exists, the icon draws the picture written afterwards: nothing was read
// when it was made. It is null while none of its files exists.
TEST(FileIcon, ReadsItsPictureWhenFirstDrawn) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("later.png"));
    const QIcon icon = fileicon::make({{path}});
    EXPECT_TRUE(icon.isNull());
    writePicture(dir, QStringLiteral("later.png"), QSize(16, 16), Qt::red);
    EXPECT_FALSE(icon.isNull());
    const QPixmap drawn = icon.pixmap(QSize(16, 16));
    ASSERT_EQ(drawn.size(), QSize(16, 16));
    EXPECT_EQ(centre(drawn), QColor(Qt::red));
    EXPECT_TRUE(fileicon::make({}).isNull());
}

// Sizes as a file icon's: a larger picture shrinks to fit keeping its proportions, a smaller one
// is never enlarged; painting fills the rectangle asked for.
TEST(FileIcon, ShrinksToFitAndNeverEnlarges) {
    QTemporaryDir dir;
    const QIcon icon =
        fileicon::make({{writePicture(dir, QStringLiteral("wide.png"), QSize(32, 16), Qt::blue)}});
    EXPECT_EQ(icon.actualSize(QSize(16, 16)), QSize(16, 8));
    EXPECT_EQ(icon.actualSize(QSize(64, 64)), QSize(32, 16));
    EXPECT_EQ(icon.pixmap(QSize(16, 16)).size(), QSize(16, 8));
    EXPECT_EQ(icon.availableSizes(), QList<QSize>{QSize(32, 16)});

    QImage canvas(QSize(40, 40), QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    icon.paint(&painter, QRect(0, 0, 40, 40));
    painter.end();
    EXPECT_EQ(canvas.pixelColor(20, 20), QColor(Qt::blue));
    EXPECT_EQ(canvas.pixelColor(20, 2), QColor(Qt::white)); // centred, 40 x 20
}

// The disabled look: its own picture when it has one, else the style's made from the Normal one.
TEST(FileIcon, DisabledModeTakesItsOwnPictureOrTheStylesLook) {
    QTemporaryDir dir;
    const QString normal = writePicture(dir, QStringLiteral("n.png"), QSize(16, 16), Qt::red);
    const QString grey = writePicture(dir, QStringLiteral("g.png"), QSize(16, 16), Qt::gray);
    const QIcon both = fileicon::make({{normal}, {grey, QIcon::Disabled}});
    EXPECT_EQ(centre(both.pixmap(QSize(16, 16), QIcon::Disabled)), QColor(Qt::gray));
    EXPECT_EQ(centre(both.pixmap(QSize(16, 16), QIcon::Normal)), QColor(Qt::red));

    const QIcon single = fileicon::make({{normal}});
    const QColor generated = centre(single.pixmap(QSize(16, 16), QIcon::Disabled));
    EXPECT_NE(generated, QColor(Qt::red));
    EXPECT_EQ(centre(single.pixmap(QSize(16, 16), QIcon::Active)), QColor(Qt::red));
}
