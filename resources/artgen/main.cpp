// Draws the launcher's artwork: the window background, the model button faces and the
// application icon. Run it to make the committed files again:
//     korvalis_artgen <resources folder>
// writes <folder>/images/*.png and <folder>/korvalis.ico.

#include <QByteArray>
#include <QConicalGradient>
#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

#include <cstdio>

namespace {

constexpr int BackgroundWidth = 954;
constexpr int BackgroundHeight = 586;
constexpr int FaceWidth = 136;
constexpr int FaceHeight = 44;
constexpr qreal FaceRadius = 9;
constexpr int IconSize = 256;

// Where the launcher places its buttons; the sockets of the bottom panel sit under them.
constexpr int ButtonY = 510;
constexpr int ButtonX[] = {185, 410, 635};
constexpr int PanelTop = 474;

const QString LatinFamily = QStringLiteral("DejaVu Sans");
const QString ChineseFamily = QStringLiteral("WenQuanYi Micro Hei");

// Own generator instead of a library one, so that the noise is the same everywhere.
class Noise
{
public:
    explicit Noise(quint32 seed) : state(seed) { }
    // A value in [-1, 1).
    qreal next()
    {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / qreal(1 << 23) - 1.0;
    }

private:
    quint32 state;
};

int clampChannel(qreal v)
{
    return qBound(0, qRound(v), 255);
}

QColor mix(const QColor &a, const QColor &b, qreal t)
{
    return QColor::fromRgbF(
        a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
        a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

QFont font(const QString &family, int pixelSize, QFont::Weight weight, qreal spacing = 0)
{
    QFont f(family);
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    f.setHintingPreference(QFont::PreferNoHinting);
    if (spacing != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    return f;
}

// Carbon-fibre weave above the panel, brushed metal in it.
void paintTexture(QImage &image)
{
    Noise noise(0x4b4f5256u);
    const QColor top(27, 29, 35);
    const QColor bottom(10, 11, 14);
    const QColor panelTop(38, 41, 47);
    const QColor panelBottom(17, 18, 22);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        const qreal streak = noise.next() * 3.0;
        for (int x = 0; x < image.width(); ++x) {
            QColor base;
            qreal shade;
            if (y < PanelTop) {
                base = mix(top, bottom, qreal(y) / PanelTop);
                const int cx = x % 8, cy = y % 8;
                const bool warp = ((x / 8) + (y / 8)) % 2 == 0;
                const qreal ridge = warp ? (cx + cy) / 14.0 : (cx + 7 - cy) / 14.0;
                shade = 1.0 + 0.22 * (ridge - 0.5) + 0.03 * noise.next();
            } else {
                base
                    = mix(panelTop, panelBottom, qreal(y - PanelTop) / (image.height() - PanelTop));
                shade = 1.0 + (streak + noise.next() * 2.0) / 100.0;
            }
            line[x] = qRgba(clampChannel(base.red() * shade), clampChannel(base.green() * shade),
                            clampChannel(base.blue() * shade), 255);
        }
    }
}

void paintGlow(QPainter &p, const QPointF &centre, qreal radius, const QColor &colour)
{
    QRadialGradient g(centre, radius);
    g.setColorAt(0, colour);
    QColor clear = colour;
    clear.setAlpha(0);
    g.setColorAt(1, clear);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(centre, radius, radius);
}

void paintRing(QPainter &p, const QPointF &c, qreal outer, qreal inner, const QBrush &brush)
{
    QPainterPath ring;
    ring.addEllipse(c, outer, outer);
    ring.addEllipse(c, inner, inner);
    p.fillPath(ring, brush);
}

QConicalGradient brushedMetal(const QPointF &c, int lightness)
{
    QConicalGradient g(c, 60);
    const int steps = 12;
    for (int i = 0; i <= steps; ++i) {
        const qreal t = qreal(i) / steps;
        const int v = lightness + qRound(28 * qCos(t * 4 * M_PI)) + (i % 2 ? 6 : -6);
        g.setColorAt(t, QColor(v, v + 2, v + 6));
    }
    return g;
}

void paintSpeaker(QPainter &p, const QPointF &c, qreal r)
{
    paintGlow(p, c + QPointF(0, 8), r * 1.18, QColor(0, 0, 0, 170));
    paintGlow(p, c, r * 1.45, QColor(170, 34, 18, 70));

    paintRing(p, c, r, r * 0.85, brushedMetal(c, 92));
    p.setPen(QPen(QColor(255, 255, 255, 50), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, r - 0.8, r - 0.8);

    for (int i = 0; i < 8; ++i) {
        const qreal a = (22.5 + 45 * i) * M_PI / 180;
        const QPointF hole = c + QPointF(qCos(a), qSin(a)) * r * 0.925;
        QRadialGradient g(hole - QPointF(1.2, 1.2), 5);
        g.setColorAt(0, QColor(150, 152, 158));
        g.setColorAt(1, QColor(22, 23, 26));
        p.setPen(QPen(QColor(0, 0, 0, 160), 1));
        p.setBrush(g);
        p.drawEllipse(hole, 4.2, 4.2);
    }

    QRadialGradient surround(c, r * 0.85);
    surround.setColorAt(0.78, QColor(12, 12, 14));
    surround.setColorAt(0.88, QColor(58, 60, 66));
    surround.setColorAt(0.95, QColor(20, 20, 23));
    surround.setColorAt(1.0, QColor(6, 6, 8));
    paintRing(p, c, r * 0.85, r * 0.70, surround);

    QRadialGradient cone(c - QPointF(r * 0.12, r * 0.14), r * 0.8);
    cone.setColorAt(0, QColor(64, 66, 72));
    cone.setColorAt(0.6, QColor(30, 31, 35));
    cone.setColorAt(1, QColor(14, 14, 16));
    paintRing(p, c, r * 0.70, r * 0.27, cone);
    p.setBrush(Qt::NoBrush);
    for (qreal rr = r * 0.32; rr < r * 0.69; rr += r * 0.055) {
        p.setPen(QPen(QColor(255, 255, 255, 12), 1));
        p.drawEllipse(c, rr, rr);
        p.setPen(QPen(QColor(0, 0, 0, 40), 1));
        p.drawEllipse(c, rr + 1.5, rr + 1.5);
    }

    p.setPen(QPen(QColor(230, 60, 30, 190), 2.0));
    p.drawEllipse(c, r * 0.70, r * 0.70);
    p.setPen(QPen(QColor(255, 120, 60, 60), 6.0));
    p.drawEllipse(c, r * 0.70, r * 0.70);

    QRadialGradient cap(c - QPointF(r * 0.09, r * 0.1), r * 0.3);
    cap.setColorAt(0, QColor(120, 122, 130));
    cap.setColorAt(0.45, QColor(48, 50, 56));
    cap.setColorAt(1, QColor(16, 16, 19));
    p.setPen(QPen(QColor(0, 0, 0, 200), 2));
    p.setBrush(cap);
    p.drawEllipse(c, r * 0.27, r * 0.27);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawEllipse(c - QPointF(r * 0.1, r * 0.11), r * 0.07, r * 0.045);
}

void paintSpectrum(QPainter &p, const QRectF &area)
{
    const int bars = 28;
    const qreal gap = 4;
    const qreal barWidth = (area.width() - gap * (bars - 1)) / bars;
    const qreal segment = 5, segmentGap = 2;
    const int segments = int(area.height() / (segment + segmentGap));
    p.setPen(Qt::NoPen);
    for (int i = 0; i < bars; ++i) {
        const qreal t = qreal(i) / (bars - 1);
        const qreal level = 0.30 + 0.45 * qExp(-qPow((t - 0.12) / 0.16, 2))
            + 0.25 * qExp(-qPow((t - 0.55) / 0.2, 2)) + 0.07 * qSin(i * 2.3) - 0.18 * t * t;
        const int lit = qBound(2, qRound(level * segments), segments);
        const qreal x = area.left() + i * (barWidth + gap);
        for (int s = 0; s < segments; ++s) {
            const qreal y = area.bottom() - (s + 1) * (segment + segmentGap) + segmentGap;
            const qreal h = qreal(s) / segments;
            QColor colour = h < 0.55
                ? mix(QColor(255, 170, 40), QColor(255, 110, 30), h / 0.55)
                : mix(QColor(255, 110, 30), QColor(225, 30, 25), (h - 0.55) / 0.45);
            colour.setAlpha(s < lit ? 235 : 22);
            p.setBrush(colour);
            p.drawRect(QRectF(x, y, barWidth, segment));
        }
        const int peak = qMin(segments - 1, lit + 1 + (i * 7) % 3);
        p.setBrush(QColor(255, 230, 200, 200));
        p.drawRect(QRectF(x, area.bottom() - (peak + 1) * (segment + segmentGap) + segmentGap,
                          barWidth, 2));
    }
    p.setBrush(QColor(255, 255, 255, 25));
    p.drawRect(QRectF(area.left(), area.bottom() + 3, area.width(), 1));
}

void paintWordmark(QPainter &p)
{
    const QFont mark = font(LatinFamily, 64, QFont::Bold, 5);
    QPainterPath text;
    text.addText(QPointF(452, 168), mark, QStringLiteral("KORVALIS"));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 150));
    p.drawPath(text.translated(2, 3));
    QLinearGradient silver(0, 115, 0, 170);
    silver.setColorAt(0, QColor(245, 246, 248));
    silver.setColorAt(0.5, QColor(196, 199, 205));
    silver.setColorAt(0.52, QColor(150, 154, 162));
    silver.setColorAt(1, QColor(205, 208, 214));
    p.setBrush(silver);
    p.drawPath(text);

    QLinearGradient bar(452, 0, 902, 0);
    bar.setColorAt(0, QColor(235, 55, 30));
    bar.setColorAt(0.7, QColor(235, 55, 30, 120));
    bar.setColorAt(1, QColor(235, 55, 30, 0));
    p.setBrush(bar);
    p.drawRect(QRectF(454, 184, 448, 3));

    p.setFont(font(ChineseFamily, 22, QFont::Normal, 3));
    p.setPen(QColor(220, 222, 228));
    p.drawText(QPointF(454, 222), QStringLiteral("车载功放 DSP 调音系统"));
    p.setFont(font(LatinFamily, 12, QFont::Normal, 3.2));
    p.setPen(QColor(140, 145, 155));
    p.drawText(QPointF(455, 246), QStringLiteral("CAR AUDIO  ·  DSP AMPLIFIER TUNING"));
}

void paintHeader(QPainter &p)
{
    p.setPen(Qt::NoPen);
    QLinearGradient band(0, 0, 0, 35);
    band.setColorAt(0, QColor(0, 0, 0, 150));
    band.setColorAt(1, QColor(0, 0, 0, 90));
    p.setBrush(band);
    p.drawRect(0, 0, BackgroundWidth, 35);
    p.setBrush(QColor(255, 255, 255, 22));
    p.drawRect(0, 35, BackgroundWidth, 1);
    p.setBrush(QColor(225, 50, 28));
    p.drawRect(18, 12, 3, 12);
    p.setFont(font(LatinFamily, 12, QFont::Bold, 3));
    p.setPen(QColor(205, 208, 214));
    p.drawText(QPointF(29, 23), QStringLiteral("KORVALIS"));
    p.setFont(font(LatinFamily, 10, QFont::Normal, 2));
    p.setPen(QColor(120, 125, 134));
    p.drawText(QRectF(0, 0, BackgroundWidth - 20, 35), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("RK SERIES"));
}

void paintPanel(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 170));
    p.drawRect(0, PanelTop - 2, BackgroundWidth, 2);
    p.setBrush(QColor(255, 255, 255, 34));
    p.drawRect(0, PanelTop, BackgroundWidth, 1);
    QLinearGradient shade(0, PanelTop - 40, 0, PanelTop);
    shade.setColorAt(0, QColor(0, 0, 0, 0));
    shade.setColorAt(1, QColor(0, 0, 0, 110));
    p.setBrush(shade);
    p.drawRect(0, PanelTop - 40, BackgroundWidth, 38);

    p.setFont(font(ChineseFamily, 13, QFont::Normal, 2));
    p.setPen(QColor(150, 154, 162));
    p.drawText(QRectF(0, PanelTop + 8, BackgroundWidth, 20), Qt::AlignCenter,
               QStringLiteral("选择型号  ·  SELECT MODEL"));

    for (int x : ButtonX) {
        const QRectF socket(x - 6, ButtonY - 6, FaceWidth + 12, FaceHeight + 12);
        QPainterPath path;
        path.addRoundedRect(socket, FaceRadius + 5, FaceRadius + 5);
        QLinearGradient well(0, socket.top(), 0, socket.bottom());
        well.setColorAt(0, QColor(4, 4, 6));
        well.setColorAt(1, QColor(20, 21, 25));
        p.fillPath(path, well);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0, 0, 0, 200), 1));
        p.drawPath(path);
        QPainterPath lip;
        lip.addRoundedRect(socket.adjusted(-1, -1, 1, 1), FaceRadius + 6, FaceRadius + 6);
        p.setPen(QPen(QColor(255, 255, 255, 26), 1));
        p.drawPath(lip);
        p.setPen(Qt::NoPen);
        QLinearGradient glow(socket.left(), 0, socket.right(), 0);
        glow.setColorAt(0, QColor(235, 55, 30, 0));
        glow.setColorAt(0.5, QColor(235, 55, 30, 150));
        glow.setColorAt(1, QColor(235, 55, 30, 0));
        p.setBrush(glow);
        p.drawRect(QRectF(socket.left() + 10, socket.bottom() + 5, socket.width() - 20, 1.5));
    }

    p.setFont(font(LatinFamily, 9, QFont::Normal, 1.5));
    p.setPen(QColor(92, 96, 104));
    p.drawText(QRectF(0, BackgroundHeight - 18, BackgroundWidth - 16, 14),
               Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("KORVALIS  RK SERIES"));
}

QImage background()
{
    QImage image(BackgroundWidth, BackgroundHeight, QImage::Format_ARGB32);
    paintTexture(image);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        paintGlow(p, QPointF(690, 300), 330, QColor(200, 60, 25, 28));
        paintHeader(p);
        paintSpeaker(p, QPointF(236, 258), 168);
        paintWordmark(p);
        paintSpectrum(p, QRectF(454, 272, 448, 168));
        paintPanel(p);
    }
    // Every pixel of the window background is opaque, whatever the painting did.
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] |= 0xff000000u;
    }
    return image;
}

QImage face(const QString &model, bool focus)
{
    QImage image(FaceWidth, FaceHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    const QRectF bounds(0, 0, FaceWidth, FaceHeight);
    QPainterPath shape;
    shape.addRoundedRect(bounds, FaceRadius, FaceRadius);
    QLinearGradient body(0, 0, 0, FaceHeight);
    if (focus) {
        body.setColorAt(0, QColor(250, 112, 58));
        body.setColorAt(0.48, QColor(214, 52, 30));
        body.setColorAt(0.52, QColor(190, 38, 22));
        body.setColorAt(1, QColor(126, 20, 12));
    } else {
        body.setColorAt(0, QColor(78, 83, 93));
        body.setColorAt(0.48, QColor(46, 49, 56));
        body.setColorAt(0.52, QColor(36, 38, 44));
        body.setColorAt(1, QColor(22, 23, 27));
    }
    p.fillPath(shape, body);

    QPainterPath gloss;
    gloss.addRoundedRect(QRectF(3, 2, FaceWidth - 6, FaceHeight / 2.0 - 2), FaceRadius - 3,
                         FaceRadius - 3);
    QLinearGradient sheen(0, 2, 0, FaceHeight / 2.0);
    sheen.setColorAt(0, QColor(255, 255, 255, focus ? 70 : 42));
    sheen.setColorAt(1, QColor(255, 255, 255, 4));
    p.fillPath(gloss, sheen);

    QPainterPath rim;
    rim.addRoundedRect(bounds.adjusted(0.75, 0.75, -0.75, -0.75), FaceRadius - 0.75,
                       FaceRadius - 0.75);
    p.strokePath(rim, QPen(focus ? QColor(255, 196, 150) : QColor(118, 124, 136), 1.5));

    const QPointF led(19, FaceHeight / 2.0);
    if (focus)
        paintGlow(p, led, 9, QColor(255, 236, 170, 200));
    p.setPen(QPen(QColor(0, 0, 0, 150), 1));
    p.setBrush(focus ? QColor(255, 246, 214) : QColor(96, 26, 20));
    p.drawEllipse(led, 3.6, 3.6);

    QPainterPath label;
    const QFont labelFont = font(LatinFamily, 19, QFont::Bold, 2);
    label.addText(0, 0, labelFont, model);
    const QRectF box = label.boundingRect();
    label.translate(QPointF(FaceWidth / 2.0 + 7, FaceHeight / 2.0) - box.center());
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, focus ? 110 : 150));
    p.drawPath(label.translated(0, 1.2));
    p.setBrush(focus ? QColor(255, 255, 255) : QColor(208, 213, 222));
    p.drawPath(label);
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

QImage icon()
{
    QImage image(IconSize, IconSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF tile(14, 12, 228, 228);
    for (int i = 8; i > 0; --i) {
        QPainterPath shadow;
        shadow.addRoundedRect(tile.adjusted(-i, -i + 4, i, i + 4), 48 + i, 48 + i);
        p.fillPath(shadow, QColor(0, 0, 0, 9));
    }
    QPainterPath body;
    body.addRoundedRect(tile, 48, 48);
    QLinearGradient g(0, tile.top(), 0, tile.bottom());
    g.setColorAt(0, QColor(52, 55, 63));
    g.setColorAt(1, QColor(14, 15, 18));
    p.fillPath(body, g);
    p.setClipPath(body);
    const QPointF c = tile.center();
    paintGlow(p, c, 120, QColor(190, 40, 20, 90));
    paintRing(p, c, 96, 80, brushedMetal(c, 110));
    QRadialGradient cone(c - QPointF(12, 14), 90);
    cone.setColorAt(0, QColor(58, 60, 66));
    cone.setColorAt(1, QColor(10, 10, 12));
    paintRing(p, c, 80, 0, cone);
    p.setPen(QPen(QColor(240, 70, 34), 4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, 78, 78);
    p.setClipping(false);
    p.strokePath(body, QPen(QColor(255, 255, 255, 40), 2));

    QPainterPath letter;
    letter.addText(0, 0, font(LatinFamily, 104, QFont::Bold), QStringLiteral("K"));
    letter.translate(c - letter.boundingRect().center());
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 140));
    p.drawPath(letter.translated(3, 4));
    QLinearGradient silver(0, c.y() - 50, 0, c.y() + 50);
    silver.setColorAt(0, QColor(250, 250, 252));
    silver.setColorAt(0.5, QColor(196, 199, 206));
    silver.setColorAt(0.52, QColor(156, 160, 168));
    silver.setColorAt(1, QColor(214, 216, 222));
    p.setBrush(silver);
    p.drawPath(letter);
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

// An .ico holding one 32-bit bitmap with its AND mask; Windows wants the uncompressed
// bitmap form rather than PNG for the icon resource.
QByteArray icoFile(const QImage &image)
{
    const int w = image.width(), h = image.height();
    const int maskStride = ((w + 31) / 32) * 4;
    const quint32 imageBytes = 40 + quint32(w * h * 4) + quint32(maskStride * h);

    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint16(0) << quint16(1) << quint16(1);
    out << quint8(w >= 256 ? 0 : w) << quint8(h >= 256 ? 0 : h) << quint8(0) << quint8(0);
    out << quint16(1) << quint16(32) << imageBytes << quint32(6 + 16);

    out << quint32(40) << qint32(w) << qint32(h * 2) << quint16(1) << quint16(32) << quint32(0)
        << quint32(w * h * 4 + maskStride * h) << qint32(0) << qint32(0) << quint32(0)
        << quint32(0);
    for (int y = h - 1; y >= 0; --y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < w; ++x)
            out << quint8(qBlue(line[x])) << quint8(qGreen(line[x])) << quint8(qRed(line[x]))
                << quint8(qAlpha(line[x]));
    }
    for (int y = h - 1; y >= 0; --y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        QByteArray row(maskStride, '\0');
        for (int x = 0; x < w; ++x) {
            if (qAlpha(line[x]) < 128)
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        }
        out.writeRawData(row.constData(), row.size());
    }
    return bytes;
}

bool writePng(const QImage &image, const QString &path, int quality = -1)
{
    if (image.save(path, "PNG", quality))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    // Fonts need a GUI application, but this tool never opens a window.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: korvalis_artgen <resources folder>\n");
        return 2;
    }
    const QDir root(args.at(1));
    if (!root.mkpath(QStringLiteral("images"))) {
        std::fprintf(stderr, "cannot create %s/images\n", qPrintable(root.path()));
        return 1;
    }

    // Stored without compression: the launcher decodes the background more than once at start-up,
    // and inflating it costs more there than the bigger file does.
    bool ok = writePng(background(), root.filePath(QStringLiteral("images/CH_Main.png")), 100);
    for (const QString &model :
         {QStringLiteral("RK40"), QStringLiteral("RK50"), QStringLiteral("RK70")}) {
        ok &= writePng(face(model, false),
                       root.filePath(QStringLiteral("images/%1_normal.png").arg(model)));
        ok &= writePng(face(model, true),
                       root.filePath(QStringLiteral("images/%1_focus.png").arg(model)));
    }

    QFile ico(root.filePath(QStringLiteral("korvalis.ico")));
    const QByteArray icoBytes = icoFile(icon());
    if (!ico.open(QIODevice::WriteOnly) || ico.write(icoBytes) != icoBytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(ico.fileName()));
        ok = false;
    }
    return ok ? 0 : 1;
}
