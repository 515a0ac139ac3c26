// Renders the program's SVG icon as square PNG files, one per size, with Qt's SVG renderer (no
// display needed: it paints on images only).
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>
#include <cstdlib>

// usage: vantor_icon_render ICON.svg OUTDIR SIZE...
// Writes OUTDIR/SIZExSIZE/apps/vantor.png for each size (the hicolor theme's layout).
int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: vantor_icon_render ICON.svg OUTDIR SIZE...\n");
        return 2;
    }
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "vantor_icon_render: %s is not a readable SVG file\n", argv[1]);
        return 1;
    }
    const QString outDir = QString::fromLocal8Bit(argv[2]);
    for (int i = 3; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size < 1 || size > 4096) {
            std::fprintf(stderr, "vantor_icon_render: bad size %s\n", argv[i]);
            return 2;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            renderer.render(&painter, QRectF(0, 0, size, size));
        }
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(outDir).arg(size);
        const QString file = folder + QStringLiteral("/vantor.png");
        // The PNG writer stores no time, so the same SVG gives the same bytes on every run.
        if (!QDir().mkpath(folder) || !image.save(file, "PNG")) {
            std::fprintf(stderr, "vantor_icon_render: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
