#!/usr/bin/env bash
# Renders the program's pictures with the same SVG engine the program uses.
#
#   bash scripts/render-pictures.sh sheet [OUT.png]   contact sheet of every picture
#   bash scripts/render-pictures.sh logo              re-renders VORA_Print_Img_Logo.jpg
#                                                     from its SVG source
#
# The small renderer is compiled on the fly into a temporary folder.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
pictures="$root/resources/pictures"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cat >"$work/render.cpp" <<'CPP'
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

namespace {

QImage renderSvg(const QString& file, QSize size, QColor background = Qt::transparent) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    QSvgRenderer renderer(file);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

void label(QPainter& p, QRect box, const QString& text, int pixels = 12) {
    QFont font("DejaVu Sans");
    font.setPixelSize(pixels);
    p.setFont(font);
    p.setPen(QColor("#3a3f4b"));
    p.drawText(box, Qt::AlignHCenter | Qt::AlignTop, text);
}

int sheet(const QString& dir, const QString& out) {
    const QStringList all = QDir(dir).entryList({"*.svg"}, QDir::Files, QDir::Name);
    QStringList icons;
    for (const QString& f : all) {
        if (!f.startsWith("VORA_")) icons << f;
    }
    const int cellW = 230, cellH = 150, columns = 5;
    const int rows = (icons.size() + columns - 1) / columns;
    const int iconsH = rows * cellH + 20;
    const int bigH = 560;
    QImage sheetImage(columns * cellW + 20, iconsH + bigH, QImage::Format_ARGB32_Premultiplied);
    sheetImage.fill(QColor("#ffffff"));
    QPainter p(&sheetImage);
    for (int i = 0; i < icons.size(); ++i) {
        const QString file = dir + "/" + icons[i];
        const int x = 10 + (i % columns) * cellW, y = 10 + (i / columns) * cellH;
        p.fillRect(QRect(x + 2, y + 2, cellW - 4, cellH - 4), QColor("#eceef2"));
        p.drawImage(x + 8, y + 10, renderSvg(file, QSize(96, 96)));
        int sy = y + 10;
        for (int s : {48, 24, 16}) {
            p.drawImage(x + 116, sy, renderSvg(file, QSize(s, s)));
            sy += s + 4;
        }
        // The 16 px picture on a dark strip, as in a dark theme.
        p.fillRect(QRect(x + 170, y + 10, 50, 50), QColor("#2b3044"));
        p.drawImage(x + 174, y + 14, renderSvg(file, QSize(16, 16)));
        p.drawImage(x + 194, y + 14, renderSvg(file, QSize(24, 24)));
        label(p, QRect(x, y + 112, cellW, 20), QFileInfo(icons[i]).baseName());
    }
    int y = iconsH;
    const QString wall = dir + "/VORA_Img_Main_WallPaper.svg";
    const QString about = dir + "/VORA_Img_Main_About.svg";
    const QString mainIcon = dir + "/VORA_Img_Main_Icon.svg";
    const QString logo = dir + "/VORA_Print_Img_Logo.jpg";
    if (QFileInfo::exists(wall)) {
        p.drawImage(10, y, renderSvg(wall, QSize(900, 500)).scaled(540, 300, Qt::KeepAspectRatio,
                                                                      Qt::SmoothTransformation));
        label(p, QRect(10, y + 305, 540, 20), "VORA_Img_Main_WallPaper (900 x 500, half size)");
    }
    if (QFileInfo::exists(about)) {
        p.drawImage(570, y, renderSvg(about, QSize(200, 200)));
        label(p, QRect(570, y + 205, 200, 20), "VORA_Img_Main_About");
    }
    if (QFileInfo::exists(mainIcon)) {
        p.fillRect(QRect(790, y, 300, 140), QColor("#eceef2"));
        int x = 800;
        for (int s : {96, 48, 32, 24, 16}) {
            p.drawImage(x, y + 10, renderSvg(mainIcon, QSize(s, s)));
            x += s + 8;
        }
        label(p, QRect(790, y + 115, 300, 20), "VORA_Img_Main_Icon");
    }
    if (QFileInfo::exists(logo)) {
        QImage jpeg(logo);
        p.drawImage(790, y + 150, jpeg.scaled(256, 256));
        label(p, QRect(790, y + 410, 256, 20),
              QString("VORA_Print_Img_Logo.jpg (%1 x %2)").arg(jpeg.width()).arg(jpeg.height()));
    }
    p.end();
    if (!sheetImage.save(out)) return 1;
    std::printf("%s\n", qPrintable(out));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == "sheet") return sheet(args[2], args[3]);
    if (args.size() == 5 && args[1] == "render") {
        const int size = args[4].toInt();
        QImage image = renderSvg(args[2], QSize(size, size), Qt::white);
        return image.convertToFormat(QImage::Format_RGB32).save(args[3], nullptr, 92) ? 0 : 1;
    }
    std::fprintf(stderr, "usage: render sheet DIR OUT.png | render SVG OUT SIZE\n");
    return 2;
}
CPP

# shellcheck disable=SC2046
g++ -std=c++20 -O1 -fPIC "$work/render.cpp" -o "$work/render" $(pkg-config --cflags --libs Qt6Svg Qt6Gui)

case "${1:-sheet}" in
sheet) "$work/render" sheet "$pictures" "${2:-/tmp/lumbrel-pictures.png}" ;;
logo) "$work/render" render "$pictures/VORA_Print_Img_Logo.svg" "$pictures/VORA_Print_Img_Logo.jpg" 256 ;;
*)
    echo "usage: $0 sheet [OUT.png] | logo" >&2
    exit 2
    ;;
esac
