// The compiled-in pictures and their lookup by name.

#include "platform/Pictures.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Looks pictures up through the platform functions, by bare name for compiled-in ones and by path
// for files on disk, and checks the size, opacity, colours and icon that come back. One table
// pairs names with square sizes; the first test walks it and uses the pixel count below to tell a
// real drawing from an empty pixmap. The other tests bring their own names, covering the oddly
// shaped or opaque pictures, the sharing of icons and the lookups that must give nothing. QPixmap
// needs a running QGuiApplication, so one has to exist before these tests start.
struct Shown {
    const char* name;
    std::vector<int> sides;  // square sizes the program shows it at
};

// Every picture the program asks for, at the sizes its windows show them.
const std::vector<Shown>& shownPictures() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<Shown> pictures = {
        {"VORA_Img_Main_Icon", {16, 32, 64}},
        {"VORA_Img_Main_About", {200}},
        {"Menu_Musics", {96}},
        {"Menu_Artists", {96}},
        {"Menu_Albums", {96}},
        {"Menu_Genres", {96}},
        {"Menu_Paths", {96}},
        {"Menu_Populate", {96}},
        {"Exit_Program", {96}},
        {"ICON_user", {16}},
        {"Green_Balloon", {16}},
        {"Artist_ExtraButtom", {64, 16}},
        {"Record_Add", {64, 16}},
        {"Record_Edit", {64, 16}},
        {"Record_Delete", {64, 16}},
        {"Grid_Print", {64, 16}},
        {"Grid_Back", {64, 16}},
        {"Grid_Refresh", {64, 16}},
        {"Grid_PageFirst", {32, 16}},
        {"Grid_PagePrevious", {32, 16}},
        {"Grid_PageNext", {32, 16}},
        {"Grid_PageLast", {32, 16}},
        {"Form_Accept", {32, 16}},
        {"Form_Cancel", {32, 16}},
        {"Form_NoPhoto", {96}},
        {"Btn_Lupa", {24, 16}},
        {"Btn_PathFolder", {24, 16}},
    };
    return pictures;
}

// Share of the pixels that are mostly opaque.
double coverage(const QPixmap& pixmap) {
    // The fixed format gives each pixel an alpha value; a picture without transparency comes out
    // fully opaque.
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    qsizetype opaque = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // 128 is half of the 0 to 255 range, so the faint pixels of smoothed edges do not
            // count.
            opaque += qAlpha(image.pixel(x, y)) >= 128 ? 1 : 0;
        }
    }
    // A null pixmap gives an image of 0 by 0 pixels; answering 0.0 for it avoids dividing by zero.
    return image.isNull() ? 0.0 : double(opaque) / double(image.width() * image.height());
}

TEST(PicturesTest, EveryPictureRendersAtTheSizesItIsShownAt) {
    for (const Shown& shown : shownPictures()) {
        SCOPED_TRACE(shown.name);
        EXPECT_TRUE(platform::hasPicture(shown.name));
        EXPECT_EQ(platform::pictureSize(shown.name).width(),
                  platform::pictureSize(shown.name).height());
        // Pictures keep their proportions when scaled, so only a square source can fill the whole
        // side by side box.
        for (int side : shown.sides) {
            const QPixmap pixmap = platform::picture(shown.name, QSize(side, side));
            ASSERT_FALSE(pixmap.isNull()) << side;
            // Sizes are compared in device independent units, which hold on a high density screen
            // where the pixmap has more pixels.
            EXPECT_EQ(pixmap.deviceIndependentSize().toSize(), QSize(side, side));
            // At 16 by 16, one pixel per unit, 8% of 256 is 20.48, so at least 21 pixels must be
            // mostly opaque.
            EXPECT_GT(coverage(pixmap), 0.08) << side;
        }
        EXPECT_FALSE(platform::pictureIcon(shown.name).pixmap(QSize(16, 16)).isNull());
    }
}

TEST(PicturesTest, WallpaperIsWideWithAPlainReadableCorner) {
    const char* name = "VORA_Img_Main_WallPaper";
    EXPECT_EQ(platform::pictureSize(name), QSize(900, 500));
    const QPixmap wallpaper = platform::picture(name);
    ASSERT_FALSE(wallpaper.isNull());
    EXPECT_EQ(wallpaper.deviceIndependentSize().toSize(), QSize(900, 500));

    const QColor corner = platform::pictureTopLeftColor(name);
    ASSERT_TRUE(corner.isValid());
    // A translucent corner would blend with whatever lies behind it and no longer match a window
    // filled with its colour.
    EXPECT_EQ(corner.alpha(), 255);
    // The whole border is that one colour, so the window around it matches.
    const QImage image = platform::picture(name, QSize(900, 500)).toImage();
    const int w = image.width() - 1, h = image.height() - 1;
    // Six samples stand for the border: the four corners, then the middle of the top and left
    // edges, at (449, 0) and (0, 249).
    for (const QPoint& p : {QPoint(0, 0), QPoint(w, 0), QPoint(0, h), QPoint(w, h),
                            QPoint(w / 2, 0), QPoint(0, h / 2)}) {
        EXPECT_EQ(image.pixelColor(p).rgb(), corner.rgb()) << p.x() << "," << p.y();
    }
}

TEST(PicturesTest, PrintLogoIsASquareJpeg) {
    const char* name = "VORA_Print_Img_Logo";
    // The resource path carries the extension, while the lookup name leaves it out.
    EXPECT_TRUE(QFile::exists(":/pictures/VORA_Print_Img_Logo.jpg"));
    EXPECT_EQ(platform::pictureSize(name), QSize(256, 256));
    const QPixmap logo = platform::picture(name);
    ASSERT_FALSE(logo.isNull());
    EXPECT_EQ(logo.size(), QSize(256, 256));
    EXPECT_EQ(platform::pictureTopLeftColor(name).rgb(), QColor(Qt::white).rgb());
}

TEST(PicturesTest, PicturesKeepTheirProportions) {
    // The tighter side decides the scale: 180 / 900 is 0.2, and 500 * 0.2 gives the height of 100.
    const QPixmap wallpaper = platform::picture("VORA_Img_Main_WallPaper", QSize(180, 180));
    EXPECT_EQ(wallpaper.deviceIndependentSize().toSize(), QSize(180, 100));
}

// Every window asks for its toolbar's icons again; the drawings of the first
// ask serve them all, instead of filling the pixmap cache with copies.
TEST(PicturesTest, ACompiledInPictureKeepsOneIconDrawnOnce) {
    const QIcon first = platform::pictureIcon("Grid_Print");
    const QIcon again = platform::pictureIcon("Grid_Print");
    ASSERT_FALSE(first.isNull());
    // Copies of one QIcon share its cache key, whereas icons built separately get different ones,
    // so equal keys prove the icon was kept.
    EXPECT_EQ(first.cacheKey(), again.cacheKey());
    // The same key on both pixmaps shows that the second request at this size was served from the
    // first drawing.
    EXPECT_EQ(first.pixmap(24).cacheKey(), again.pixmap(24).cacheKey());
}

TEST(PicturesTest, UnknownNameGivesNothing) {
    const char* name = "No_Such_Picture";
    EXPECT_FALSE(platform::hasPicture(name));
    EXPECT_TRUE(platform::picture(name).isNull());
    EXPECT_TRUE(platform::picture(name, QSize(16, 16)).isNull());
    EXPECT_TRUE(platform::pictureIcon(name).isNull());
    // A default QSize is -1 by -1 and therefore invalid; 0 by 0 would count as valid and fail
    // here.
    EXPECT_FALSE(platform::pictureSize(name).isValid());
    EXPECT_FALSE(platform::pictureTopLeftColor(name).isValid());
    EXPECT_TRUE(platform::picture(QString()).isNull());
}

TEST(PicturesTest, FilesOnDiskLoadByPath) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    // Twice as wide as high, so that fitting it into 20 by 20 must halve both sides to 20 by 10.
    QImage photo(40, 20, QImage::Format_RGB32);
    photo.fill(QColor(10, 200, 30));
    // PNG is lossless, which lets the colour be compared exactly after loading.
    const QString photoPath = dir.filePath("photo.png");
    ASSERT_TRUE(photo.save(photoPath));
    EXPECT_TRUE(platform::hasPicture(photoPath));
    EXPECT_EQ(platform::pictureSize(photoPath), QSize(40, 20));
    EXPECT_EQ(platform::picture(photoPath).size(), QSize(40, 20));
    EXPECT_EQ(platform::picture(photoPath, QSize(20, 20)).deviceIndependentSize().toSize(),
              QSize(20, 10));
    EXPECT_EQ(platform::pictureTopLeftColor(photoPath).rgb(), QColor(10, 200, 30).rgb());
    EXPECT_FALSE(platform::pictureIcon(photoPath).isNull());

    const QString drawingPath = dir.filePath("drawing.svg");
    QFile drawing(drawingPath);
    ASSERT_TRUE(drawing.open(QIODevice::WriteOnly));
    drawing.write(R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" )"
                  R"(viewBox="0 0 10 10"><rect width="10" height="10" fill="#ff0000"/></svg>)");
    // Closing flushes the buffered bytes, so the lookups that follow read the complete drawing.
    drawing.close();
    EXPECT_EQ(platform::pictureSize(drawingPath), QSize(10, 10));
    const QPixmap drawn = platform::picture(drawingPath, QSize(48, 48));
    EXPECT_EQ(drawn.deviceIndependentSize().toSize(), QSize(48, 48));
    // The point lies well inside the rectangle, away from edges that smoothing could tint.
    EXPECT_EQ(drawn.toImage().pixelColor(24, 24).rgb(), QColor(Qt::red).rgb());

    // A file that is no picture, and a path that does not exist.
    const QString textPath = dir.filePath("notes.txt");
    QFile text(textPath);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    // The file exists, so existence alone must not be enough to count as a picture.
    EXPECT_FALSE(platform::hasPicture(textPath));
    EXPECT_TRUE(platform::picture(textPath).isNull());
    EXPECT_TRUE(platform::picture(dir.filePath("gone.png")).isNull());
}

}  // namespace
