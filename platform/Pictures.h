#pragma once

// The program's pictures by name.
//
// A name is either one of the pictures compiled into the program
// ("Record_Add" is ":/pictures/Record_Add.svg", or .png/.jpg) or else the
// path of an image file on disk (a form showing a photo from a temporary
// file).  SVG pictures are drawn at the size asked for, at the screen's
// device pixel ratio, so they stay crisp on high-DPI screens.

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace platform {

// The picture fitted inside `size` with its proportions kept (a square
// icon asked for at 96 x 96 comes back 96 x 96 device-independent pixels);
// an invalid size gives the picture's own size.  Null for an unknown name or
// a file that is not a picture.
QPixmap picture(const QString& name, const QSize& size = QSize());

// The picture as an icon for buttons, tool bars and menus, crisp at every
// size it is shown at.  Null for an unknown name.
QIcon pictureIcon(const QString& name);

// Whether the name is a compiled-in picture or a readable picture file.
bool hasPicture(const QString& name);

// The picture's own size (an SVG's artboard, an image's pixels); invalid
// for an unknown name.
QSize pictureSize(const QString& name);

// The colour of the picture's top-left pixel at its own size (the main
// window paints its background with the wallpaper's); invalid for an
// unknown name.
QColor pictureTopLeftColor(const QString& name);

// The largest picture a form takes from the user: its pixels are decoded
// whenever the form shows it, so a picture that would take hundreds of
// megabytes (or a forged size in its header) is refused up front.  48
// megapixels keep a photo of today's cameras (8000 x 6000) and cost at most
// 192 MB decoded.
constexpr int kMaxPictureSide = 12000;
constexpr qint64 kMaxPicturePixels = 48'000'000;

enum class PictureCheck {
    Shown,        // decodes in full within the limits
    NotAPicture,  // no format we read, or its data is damaged
    TooLarge,     // beyond kMaxPictureSide or kMaxPicturePixels
};

// Decodes the picture bytes in full, as a form would show them.  `size`,
// when given, receives the picture's size in pixels when it is known.
PictureCheck checkPicture(const QByteArray& bytes, QSize* size = nullptr);

}  // namespace platform
