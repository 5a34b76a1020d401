// Decodes the launcher's background picture in a fresh process the way its window's style sheet
// does: the suffix-less resource name through the pixmap loader, with the 1 KB pixmap cache that
// the picture buttons set, so nothing is kept between the two loads. Prints the milliseconds of
// the first load, which also finds the image-format plugins for the name, and of the second.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QPixmapCache>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QPixmapCache::setCacheLimit(1);
    double ms[2];
    for (double &loadMs : ms) {
        QElapsedTimer timer;
        timer.start();
        const QPixmap picture(QStringLiteral(":/Images/CH_Main"));
        loadMs = double(timer.nsecsElapsed()) / 1e6;
        if (picture.isNull())
            return 1;
    }
    std::printf("%.3f %.3f\n", ms[0], ms[1]);
    return 0;
}
