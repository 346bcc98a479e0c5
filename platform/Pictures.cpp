#include "platform/Pictures.h"

#include <QBuffer>
#include <QFileInfo>
#include <QHash>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>
#include <cmath>

namespace platform {

namespace {

const char* const kCompiledSuffixes[] = {"svg", "png", "jpg"};

// Where the picture of that name is read from; empty when there is none.
QString picturePath(const QString& name) {
    if (name.isEmpty()) {
        return {};
    }
    if (!name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))) {
        for (const char* suffix : kCompiledSuffixes) {
            const QString path =
                QStringLiteral(":/pictures/%1.%2").arg(name, QLatin1String(suffix));
            if (QFileInfo::exists(path)) {
                return path;
            }
        }
    }
    const QFileInfo file(name);
    return file.isFile() ? file.filePath() : QString();
}

bool isSvg(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("svg") || suffix == QLatin1String("svgz");
}

qreal screenPixelRatio() {
    return qGuiApp != nullptr ? qGuiApp->devicePixelRatio() : 1.0;
}

// The natural size scaled to fit inside `wanted`, proportions kept.
QSize fitted(const QSize& natural, const QSize& wanted) {
    if (!wanted.isValid() || wanted.isEmpty()) {
        return natural;
    }
    return natural.scaled(wanted, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

QSize devicePixels(const QSize& size, qreal ratio) {
    return QSize(qMax(1, static_cast<int>(std::lround(size.width() * ratio))),
                 qMax(1, static_cast<int>(std::lround(size.height() * ratio))));
}

QImage renderSvg(QSvgRenderer& renderer, const QSize& pixels) {
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    return image;
}

QSize rasterSize(const QString& path) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    if (!size.isValid()) {
        size = reader.read().size();
    } else if (reader.transformation().testFlag(QImageIOHandler::TransformationRotate90)) {
        size.transpose();
    }
    return size;
}

QPixmap renderPicture(const QString& path, const QSize& wanted, qreal ratio) {
    if (isSvg(path)) {
        QSvgRenderer renderer(path);
        if (!renderer.isValid() || renderer.defaultSize().isEmpty()) {
            return {};
        }
        const QSize size = fitted(renderer.defaultSize(), wanted);
        QPixmap pixmap = QPixmap::fromImage(renderSvg(renderer, devicePixels(size, ratio)));
        pixmap.setDevicePixelRatio(ratio);
        return pixmap;
    }
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull()) {
        return {};
    }
    if (!wanted.isValid() || wanted.isEmpty()) {
        return QPixmap::fromImage(std::move(image));
    }
    const QSize pixels = devicePixels(fitted(image.size(), wanted), ratio);
    if (image.size() != pixels) {
        image = image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    QPixmap pixmap = QPixmap::fromImage(std::move(image));
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

}  // namespace

QPixmap picture(const QString& name, const QSize& size) {
    const QString path = picturePath(name);
    if (path.isEmpty()) {
        return {};
    }
    const qreal ratio = screenPixelRatio();
    // Compiled-in pictures never change: keep what was drawn.  Files on disk
    // may be rewritten between two looks, so they are always read afresh.
    const bool compiled = path.startsWith(QLatin1Char(':'));
    const QString key = QStringLiteral("lumbrel-picture:%1:%2x%3@%4")
                            .arg(path)
                            .arg(size.width())
                            .arg(size.height())
                            .arg(ratio);
    QPixmap pixmap;
    if (compiled && QPixmapCache::find(key, &pixmap)) {
        return pixmap;
    }
    pixmap = renderPicture(path, size, ratio);
    if (compiled && !pixmap.isNull()) {
        QPixmapCache::insert(key, pixmap);
    }
    return pixmap;
}

QIcon pictureIcon(const QString& name) {
    const QString path = picturePath(name);
    if (path.isEmpty()) {
        return {};
    }
    if (!hasPicture(name)) {
        return {};
    }
    // QIcon draws SVG files through Qt's SVG icon engine at whatever size and
    // pixel ratio a widget asks for; raster files are scaled from the image.
    // The engine keeps what it drew in the pixmap cache under its own serial
    // number, so a compiled-in picture keeps one icon for the program's life:
    // a new icon at every window would fill the cache with copies.
    if (!path.startsWith(QLatin1Char(':'))) {
        return QIcon(path);
    }
    static QHash<QString, QIcon> icons;
    auto it = icons.find(path);
    if (it == icons.end()) {
        it = icons.insert(path, QIcon(path));
    }
    return *it;
}

bool hasPicture(const QString& name) {
    return pictureSize(name).isValid();
}

QSize pictureSize(const QString& name) {
    const QString path = picturePath(name);
    if (path.isEmpty()) {
        return {};
    }
    if (isSvg(path)) {
        const QSvgRenderer renderer(path);
        return renderer.isValid() ? renderer.defaultSize() : QSize();
    }
    const QSize size = rasterSize(path);
    return size.isEmpty() ? QSize() : size;
}

QColor pictureTopLeftColor(const QString& name) {
    const QString path = picturePath(name);
    if (path.isEmpty()) {
        return {};
    }
    if (isSvg(path)) {
        QSvgRenderer renderer(path);
        if (!renderer.isValid() || renderer.defaultSize().isEmpty()) {
            return {};
        }
        // Only the first pixel is needed: draw the whole picture at its own
        // size into a one-pixel image, which clips the rest away.
        QImage corner(1, 1, QImage::Format_ARGB32);
        corner.fill(Qt::transparent);
        QPainter painter(&corner);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(renderer.defaultSize())));
        painter.end();
        return corner.pixelColor(0, 0);
    }
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    return image.isNull() ? QColor() : image.pixelColor(0, 0);
}

namespace {

bool withinLimits(const QSize& size) {
    return size.width() <= kMaxPictureSide && size.height() <= kMaxPictureSide &&
           qint64(size.width()) * size.height() <= kMaxPicturePixels;
}

}  // namespace

PictureCheck checkPicture(const QByteArray& bytes, QSize* size) {
    QByteArray data = bytes;
    QBuffer buffer(&data);
    if (bytes.isEmpty() || !buffer.open(QIODevice::ReadOnly)) {
        return PictureCheck::NotAPicture;
    }
    QImageReader reader(&buffer);
    if (!reader.canRead()) {
        return PictureCheck::NotAPicture;
    }
    const QSize declared = reader.size();
    if (size) {
        *size = declared;
    }
    if (declared.isValid() && !withinLimits(declared)) {
        return PictureCheck::TooLarge;
    }
    // A format that does not say its size before decoding is still held to
    // the limit: 4 bytes a pixel, in megabytes, rounded up.
    reader.setAllocationLimit(int((kMaxPicturePixels * 4 + (1 << 20) - 1) >> 20));
    const QImage image = reader.read();
    if (image.isNull()) {
        return PictureCheck::NotAPicture;
    }
    if (size) {
        *size = image.size();
    }
    return withinLimits(image.size()) ? PictureCheck::Shown : PictureCheck::TooLarge;
}

}  // namespace platform
