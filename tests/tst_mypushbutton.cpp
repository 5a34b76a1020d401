#include "widgets/mypushbutton.h"

#include "testmain.h"
#include "widgettesting.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMetaMethod>
#include <QPainter>
#include <QPixmapCache>
#include <QProxyStyle>
#include <QSignalSpy>
#include <QStyleOptionFocusRect>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(Qt::MouseButton)

namespace {

const QRgb under = underColour;

const QRgb normalRgb = qRgb(200, 100, 0);
const QRgb hoverRgb = qRgb(0, 160, 0);
const QRgb checkedRgb = qRgb(0, 0, 200);
const QRgb checkedHoverRgb = qRgb(200, 200, 0);
const QRgb disabledRgb = qRgb(120, 120, 120);
const QRgb checkedDisabledRgb = qRgb(0, 180, 180);
const QRgb plainRgb = qRgb(150, 150, 220);

QImage render(QWidget &widget)
{
    return renderOver(widget, QWidget::DrawChildren);
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *watched) : QObject(watched)
    {
        watched->installEventFilter(this);
    }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Records every default-button frame it is asked to draw, and draws it as Fusion does.
class FrameRecorder : public QProxyStyle
{
public:
    FrameRecorder() : QProxyStyle(QStringLiteral("Fusion")) { }

    struct Frame
    {
        const QWidget *widget;
        int optionType;
        QColor background;
    };
    mutable QList<Frame> frames;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (element == PE_FrameDefaultButton) {
            const auto *focus = qstyleoption_cast<const QStyleOptionFocusRect *>(option);
            frames.append({widget, option->type, focus ? focus->backgroundColor : QColor()});
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
};

// A shown window holding the button and a probe beside it. A repaint of the probe that leaves
// the button's count alone shows that nothing had asked for the button to be repainted.
struct RepaintFixture
{
    QWidget window;
    myPushButton *button;
    QWidget *probe;
    PaintCounter *buttonPaints;
    PaintCounter *probePaints;

    RepaintFixture()
    {
        window.resize(200, 100);
        button = new myPushButton(&window);
        button->setGeometry(0, 0, 60, 30);
        probe = new QWidget(&window);
        probe->setGeometry(100, 0, 60, 30);
        buttonPaints = new PaintCounter(button);
        probePaints = new PaintCounter(probe);
    }

    // Shows the window and waits until the first paints, activation and the delayed style
    // sheet are over, so that later paints come only from what a test does.
    bool show()
    {
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return false;
        const QString transparent = QStringLiteral("QPushButton{background:transparent;}");
        if (!QTest::qWaitFor([&] { return button->styleSheet() == transparent; }))
            return false;
        for (int i = 0; i < 10; ++i)
            if (!buttonRepainted())
                return true;
        return false;
    }

    // Lets every pending repaint happen, then reports whether the button was painted.
    bool buttonRepainted()
    {
        const int before = buttonPaints->paints;
        const int probeBefore = probePaints->paints;
        probe->update();
        if (!QTest::qWaitFor([&] { return probePaints->paints > probeBefore; }))
            return false;
        return buttonPaints->paints > before;
    }
};

} // namespace

class tst_myPushButton : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void construction();
    void paintsWindowColourWithoutPictures_data();
    void paintsWindowColourWithoutPictures();
    void textRectangle_data();
    void textRectangle();
    void picturePosition_data();
    void picturePosition();
    void statePictures_data();
    void statePictures();
    void stateTexts_data();
    void stateTexts();
    void textPlacement_data();
    void textPlacement();
    void emptyNormalTextTakesButtonText();
    void textColoursFallBack();
    void textsFallBack();
    void frameIsTheDefaultButtonFrame();

    void sizeFollowsNormalPicture_data();
    void sizeFollowsNormalPicture();
    void pictureFallbacks_data();
    void pictureFallbacks();

    void delayedStyleSheet_data();
    void delayedStyleSheet();
    void delayedStyleSheetStaysWhenFrameComesLate();
    void destroyedBeforeDelay();

    void enterAndLeave_data();
    void enterAndLeave();
    void pressingKeepsPicture();
    void clickingCheckableKeepsCheckedLook();

    void blankPaintsOnlyBase();
    void blankAndBack();
    void blankRacesDelayedStyleSheet_data();
    void blankRacesDelayedStyleSheet();
    void blankRepaints();
    void checkedLook_data();
    void checkedLook();

    void releaseSignals_data();
    void releaseSignals();
    void doubleClicks_data();
    void doubleClicks();

    void metaObject();

private:
    QString picture(QSize size, QRgb colour);
    QString positionPicture(QSize size);
    void giveStatePictures(myPushButton &button);

    QTemporaryDir dir;
    QString unreadable;
    QString missing;
};

// One file per size and colour: the toolkit's pixmap cache keys loaded files by path, time and
// file size, so rewriting a path could hand back the old picture.
QString tst_myPushButton::picture(QSize size, QRgb colour)
{
    const QString path = dir.filePath(QStringLiteral("solid-%1x%2-%3.png")
                                          .arg(size.width())
                                          .arg(size.height())
                                          .arg(colour & 0xffffff, 6, 16, QLatin1Char('0')));
    if (QFile::exists(path))
        return path;
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    if (!image.save(path))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Every pixel tells where in the picture it lies: red is the column, green the row.
QString tst_myPushButton::positionPicture(QSize size)
{
    const QString path
        = dir.filePath(QStringLiteral("position-%1x%2.png").arg(size.width()).arg(size.height()));
    if (QFile::exists(path))
        return path;
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(20 + 4 * x, 20 + 4 * y, 90));
    if (!image.save(path))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void tst_myPushButton::initTestCase()
{
    QVERIFY(dir.isValid());
    unreadable = dir.filePath(QStringLiteral("garbage.png"));
    QFile file(unreadable);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("this is not a picture");
    file.close();
    missing = dir.filePath(QStringLiteral("missing.png"));
}

// The hover and checked pictures are smaller than the normal and disabled ones, so a pixel
// at (35, 15) shows what lies beneath the state picture. The checked-and-hovered one is 10 x 10
// and is scaled to 20 x 20.
void tst_myPushButton::giveStatePictures(myPushButton &button)
{
    button.setPictures(picture(QSize(40, 20), normalRgb), picture(QSize(20, 10), hoverRgb),
                       picture(QSize(20, 10), checkedRgb), picture(QSize(10, 10), checkedHoverRgb),
                       picture(QSize(40, 20), disabledRgb),
                       picture(QSize(40, 20), checkedDisabledRgb));
}

void tst_myPushButton::construction()
{
    QPixmapCache::setCacheLimit(4096);
    QWidget parent;
    myPushButton button(&parent);

    QCOMPARE(button.parentWidget(), &parent);
    QCOMPARE(button.cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(button.isFlat());
    QCOMPARE(QPixmapCache::cacheLimit(), 1);
    QCOMPARE(button.buttonData, QVariant(0));
    QCOMPARE(button.buttonData.type(), QVariant::Int);
    QVERIFY(!button.isCheckedLook());
    QVERIFY(!button.isBlank());
    QVERIFY(button.styleSheet().isEmpty());
}

void tst_myPushButton::paintsWindowColourWithoutPictures_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::newRow("enabled") << true;
    QTest::newRow("disabled") << false;
}

// The fill takes the window colour of the current colour group, and covers the button's own
// text that the base painted first.
void tst_myPushButton::paintsWindowColourWithoutPictures()
{
    QFETCH(bool, enabled);
    myPushButton button(nullptr);
    button.setText(QStringLiteral("OK"));
    button.setTexts(QStringLiteral("Text"), QString());
    QPalette palette = button.palette();
    palette.setColor(QPalette::Window, QColor(10, 200, 30));
    palette.setColor(QPalette::Disabled, QPalette::Window, QColor(90, 20, 160));
    palette.setColor(QPalette::Button, QColor(250, 250, 0));
    button.setPalette(palette);
    button.resize(60, 30);
    button.setEnabled(enabled);

    const QImage image = render(button);
    const QRgb expected = enabled ? qRgb(10, 200, 30) : qRgb(90, 20, 160);
    QCOMPARE(countPixels(image, expected), 60 * 30);
}

void tst_myPushButton::textRectangle_data()
{
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("bottom");
    QTest::addColumn<QRect>("filled");

    // The button is 60 x 44; what lies below row 43 is outside it.
    QTest::newRow("all zero") << 0 << 0 << 0 << 0 << QRect(0, 0, 60, 44);
    QTest::newRow("top counts twice") << 5 << 0 << 0 << 0 << QRect(0, 10, 60, 34);
    QTest::newRow("left and right") << 0 << 3 << 10 << 0 << QRect(3, 0, 50, 44);
    QTest::newRow("bottom row included") << 4 << 0 << 0 << 30 << QRect(0, 8, 60, 23);
    QTest::newRow("right only") << 0 << 0 << 15 << 0 << QRect(0, 0, 45, 44);
}

// Without pictures the fill covers exactly the text rectangle, which makes it visible.
void tst_myPushButton::textRectangle()
{
    QFETCH(int, top);
    QFETCH(int, left);
    QFETCH(int, right);
    QFETCH(int, bottom);
    QFETCH(QRect, filled);

    myPushButton button(nullptr);
    QPalette palette = button.palette();
    palette.setColor(QPalette::Window, QColor(10, 200, 30));
    button.setPalette(palette);
    button.resize(60, 44);
    button.setTextTop(top);
    button.setTextLeft(left);
    button.setTextRight(right);
    button.setTextBottom(bottom);

    const QImage image = render(button);
    QCOMPARE(inkRect(image, under), filled);
    QCOMPARE(countPixels(image, qRgb(10, 200, 30)), filled.width() * filled.height());
}

void tst_myPushButton::picturePosition_data()
{
    QTest::addColumn<QSize>("pictureSize");
    QTest::addColumn<QSize>("buttonSize");
    QTest::addColumn<bool>("disabledOnly");
    QTest::addColumn<QPoint>("position");

    QTest::newRow("same size") << QSize(20, 10) << QSize(20, 10) << false << QPoint(0, 0);
    QTest::newRow("3 wider") << QSize(23, 10) << QSize(20, 10) << false << QPoint(-2, 0);
    QTest::newRow("3 narrower") << QSize(17, 10) << QSize(20, 10) << false << QPoint(1, 0);
    QTest::newRow("3 taller") << QSize(20, 13) << QSize(20, 10) << false << QPoint(0, -2);
    QTest::newRow("4 shorter") << QSize(20, 6) << QSize(20, 10) << false << QPoint(0, 2);
    QTest::newRow("measured by the disabled picture")
        << QSize(15, 5) << QSize(20, 10) << true << QPoint(2, 2);
}

void tst_myPushButton::picturePosition()
{
    QFETCH(QSize, pictureSize);
    QFETCH(QSize, buttonSize);
    QFETCH(bool, disabledOnly);
    QFETCH(QPoint, position);

    const QString path = positionPicture(pictureSize);
    myPushButton button(nullptr);
    if (disabledOnly) {
        button.setPictures(QString(), QString(), QString(), QString(), path, QString());
        button.setEnabled(false);
    } else {
        button.setPictures(path, QString(), QString(), QString(), QString(), QString());
    }
    button.setMinimumSize(0, 0);
    button.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    button.resize(buttonSize);
    QCOMPARE(button.size(), buttonSize);

    const QImage image = render(button);
    const QImage source(path);
    const QPoint first(qMax(position.x(), 0), qMax(position.y(), 0));
    QCOMPARE(image.pixel(first), source.pixel(first - position));
    const QPoint last(qMin(position.x() + pictureSize.width(), buttonSize.width()) - 1,
                      qMin(position.y() + pictureSize.height(), buttonSize.height()) - 1);
    QCOMPARE(image.pixel(last), source.pixel(last - position));
    if (position.x() > 0)
        QCOMPARE(image.pixel(position.x() - 1, first.y()), under);
    if (position.y() > 0)
        QCOMPARE(image.pixel(first.x(), position.y() - 1), under);
}

void tst_myPushButton::statePictures_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("hovered");
    QTest::addColumn<bool>("checkedLook");
    QTest::addColumn<QRgb>("inner");
    QTest::addColumn<QRgb>("outer");

    QTest::newRow("normal") << true << false << false << normalRgb << normalRgb;
    QTest::newRow("hovered") << true << true << false << hoverRgb << under;
    QTest::newRow("checked, hovered") << true << true << true << checkedHoverRgb << under;
    QTest::newRow("checked") << true << false << true << checkedRgb << under;
    QTest::newRow("disabled") << false << false << false << disabledRgb << disabledRgb;
    QTest::newRow("disabled while hovered") << false << true << false << hoverRgb << disabledRgb;
    QTest::newRow("disabled, checked, hovered")
        << false << true << true << checkedHoverRgb << checkedDisabledRgb;
    QTest::newRow("disabled, checked")
        << false << false << true << checkedRgb << checkedDisabledRgb;
}

void tst_myPushButton::statePictures()
{
    QFETCH(bool, enabled);
    QFETCH(bool, hovered);
    QFETCH(bool, checkedLook);
    QFETCH(QRgb, inner);
    QFETCH(QRgb, outer);

    myPushButton button(nullptr);
    giveStatePictures(button);
    button.setCheckedLook(checkedLook, false);
    if (hovered)
        sendEnter(&button);
    button.setEnabled(enabled);

    const QImage image = render(button);
    QCOMPARE(image.pixel(5, 5), inner);
    QCOMPARE(image.pixel(35, 15), outer);
}

void tst_myPushButton::stateTexts_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("hovered");
    QTest::addColumn<bool>("checkedLook");
    QTest::addColumn<QRgb>("colour");
    QTest::addColumn<bool>("checkedText");
    QTest::addColumn<QColor>("disabledColor");

    const QRgb black = qRgb(0, 0, 0);
    QTest::newRow("normal") << true << false << false << black << false << QColor();
    QTest::newRow("hovered") << true << true << false << qRgb(255, 0, 0) << false << QColor();
    // The checked-and-hovered colour starts invalid, which the painter draws as black.
    QTest::newRow("checked, hovered") << true << true << true << black << true << QColor();
    QTest::newRow("checked") << true << false << true << qRgb(255, 255, 255) << true << QColor();
    QTest::newRow("disabled") << false << false << false << qRgb(0x43, 0x4d, 0x57) << false
                              << QColor();
    QTest::newRow("disabled, own colour")
        << false << false << false << qRgb(30, 140, 60) << false << QColor(30, 140, 60);
    QTest::newRow("disabled while hovered")
        << false << true << false << qRgb(255, 0, 0) << false << QColor();
    QTest::newRow("disabled, checked")
        << false << false << true << qRgb(255, 255, 255) << true << QColor();
}

// The normal text is one narrow letter and the checked text a wide word, so the ink's width
// tells them apart; a fully covered pixel carries the pen colour.
void tst_myPushButton::stateTexts()
{
    QFETCH(bool, enabled);
    QFETCH(bool, hovered);
    QFETCH(bool, checkedLook);
    QFETCH(QRgb, colour);
    QFETCH(bool, checkedText);
    QFETCH(QColor, disabledColor);

    myPushButton button(nullptr);
    const QString plain = picture(QSize(160, 40), plainRgb);
    button.setPictures(plain, plain, plain, plain, plain, plain);
    button.setTexts(QStringLiteral("I"), QStringLiteral("MMMMM"));
    button.setFontPixelSize(24);
    if (disabledColor.isValid())
        button.setDisabledColor(disabledColor);
    button.setCheckedLook(checkedLook);
    if (hovered)
        sendEnter(&button);
    button.setEnabled(enabled);

    const QImage image = render(button);
    QVERIFY(countPixels(image, colour) > 0);
    const QRect ink = inkRect(image, plainRgb);
    if (checkedText)
        QVERIFY2(ink.width() > 60, qPrintable(QString::number(ink.width())));
    else
        QVERIFY2(ink.width() < 15, qPrintable(QString::number(ink.width())));
}

void tst_myPushButton::textPlacement_data()
{
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("bottom");
    QTest::addColumn<bool>("alignLeft");
    QTest::addColumn<int>("pixelSize");

    QTest::newRow("centred") << 0 << 0 << 0 << 0 << false << 12;
    QTest::newRow("centred in a lowered rectangle") << 10 << 0 << 0 << 0 << false << 12;
    QTest::newRow("centred between left and right") << 0 << 20 << 60 << 0 << false << 12;
    QTest::newRow("centred above the bottom") << 0 << 0 << 0 << 30 << false << 12;
    QTest::newRow("left aligned") << 0 << 0 << 0 << 0 << true << 12;
    QTest::newRow("left aligned from its left edge") << 5 << 30 << 0 << 0 << true << 12;
    QTest::newRow("large font") << 0 << 0 << 0 << 0 << false << 30;
}

// The text stands in the text rectangle as its flags say, at the given pixel size whatever the
// pixel size of the button's own font.
void tst_myPushButton::textPlacement()
{
    QFETCH(int, top);
    QFETCH(int, left);
    QFETCH(int, right);
    QFETCH(int, bottom);
    QFETCH(bool, alignLeft);
    QFETCH(int, pixelSize);

    myPushButton button(nullptr);
    const QString plain = picture(QSize(100, 60), plainRgb);
    button.setPictures(plain, QString(), QString(), QString(), QString(), QString());
    QFont huge = button.font();
    huge.setPixelSize(50);
    button.setFont(huge);
    button.setTexts(QStringLiteral("H"), QString());
    button.setTextTop(top);
    button.setTextLeft(left);
    button.setTextRight(right);
    button.setTextBottom(bottom);
    button.setFontPixelSize(pixelSize);
    if (alignLeft)
        button.setTextAlignLeft();

    const QImage image = render(button);
    const QRect ink = inkRect(image, plainRgb);
    QVERIFY(!ink.isEmpty());
    QVERIFY2(qAbs(ink.height() - pixelSize * 0.7) < pixelSize * 0.25,
             qPrintable(QString::number(ink.height())));

    const int rectTop = 2 * top;
    const int rectBottom = bottom ? bottom : 60;
    const int rectLeft = left;
    const int rectRight = left + 100 - right - 1;
    QVERIFY2(qAbs((ink.top() + ink.bottom()) / 2.0 - (rectTop + rectBottom) / 2.0) <= 3,
             qPrintable(QStringLiteral("ink rows %1..%2").arg(ink.top()).arg(ink.bottom())));
    if (alignLeft) {
        QVERIFY2(ink.left() >= rectLeft && ink.left() <= rectLeft + 3,
                 qPrintable(QString::number(ink.left())));
    } else {
        QVERIFY2(qAbs((ink.left() + ink.right()) / 2.0 - (rectLeft + rectRight) / 2.0) <= 2,
                 qPrintable(QStringLiteral("ink columns %1..%2").arg(ink.left()).arg(ink.right())));
    }
}

// An empty normal text takes the toolkit button's text for both states at every paint, so it
// paints exactly as a button given that text for both.
void tst_myPushButton::emptyNormalTextTakesButtonText()
{
    const QString plain = picture(QSize(160, 40), plainRgb);
    auto paintChecked = [&](const QString &normal, const QString &checked) {
        myPushButton button(nullptr);
        button.setPictures(plain, plain, plain, plain, plain, plain);
        button.setText(QStringLiteral("OK"));
        button.setTexts(normal, checked);
        button.setCheckedLook(true);
        return render(button);
    };

    const QImage fallback = paintChecked(QString(), QStringLiteral("MMMMM"));
    QCOMPARE(fallback, paintChecked(QStringLiteral("OK"), QStringLiteral("OK")));
    QVERIFY(fallback != paintChecked(QStringLiteral("OK"), QStringLiteral("MMMMM")));
}

void tst_myPushButton::textColoursFallBack()
{
    const QString plain = picture(QSize(160, 40), plainRgb);
    myPushButton button(nullptr);
    button.setPictures(plain, plain, plain, plain, plain, plain);
    button.setTexts(QStringLiteral("MMMMM"), QString());
    button.setFontPixelSize(24);
    button.setCheckedLook(true);
    sendEnter(&button);

    button.setTextColors(QColor(1, 2, 3), QColor(0, 90, 250), QColor(4, 5, 6), QColor());
    QVERIFY(countPixels(render(button), qRgb(0, 90, 250)) > 0);

    button.setTextColors(QColor(1, 2, 3), QColor(0, 90, 250), QColor(4, 5, 6), QColor(250, 90, 0));
    const QImage own = render(button);
    QVERIFY(countPixels(own, qRgb(250, 90, 0)) > 0);
    QCOMPARE(countPixels(own, qRgb(0, 90, 250)), 0);
}

void tst_myPushButton::textsFallBack()
{
    const QString plain = picture(QSize(160, 40), plainRgb);
    auto paintChecked = [&](const QString &normal, const QString &checked) {
        myPushButton button(nullptr);
        button.setPictures(plain, plain, plain, plain, plain, plain);
        button.setTexts(normal, checked);
        button.setCheckedLook(true);
        return render(button);
    };

    const QImage fallback = paintChecked(QStringLiteral("MM"), QString());
    QCOMPARE(fallback, paintChecked(QStringLiteral("MM"), QStringLiteral("MM")));
    QVERIFY(fallback != paintChecked(QStringLiteral("MM"), QStringLiteral("II")));
}

// Fusion draws nothing for this frame, so the style records what the button asks of it.
void tst_myPushButton::frameIsTheDefaultButtonFrame()
{
    FrameRecorder style;
    myPushButton button(nullptr);
    button.setStyle(&style);
    giveStatePictures(button);
    QPalette palette = button.palette();
    palette.setColor(QPalette::Window, QColor(10, 200, 30));
    button.setPalette(palette);

    render(button);
    QCOMPARE(style.frames.size(), 0);

    button.setFrameVisible(true);
    render(button);
    QCOMPARE(style.frames.size(), 1);
    QCOMPARE(style.frames.at(0).widget, &button);
    QCOMPARE(style.frames.at(0).optionType, int(QStyleOption::SO_FocusRect));
    QCOMPARE(style.frames.at(0).background, QColor(10, 200, 30));
}

void tst_myPushButton::sizeFollowsNormalPicture_data()
{
    QTest::addColumn<QString>("normal");
    QTest::addColumn<QSize>("size");

    QTest::newRow("readable") << QStringLiteral("sized") << QSize(37, 21);
    QTest::newRow("empty path") << QString() << QSize(0, 0);
    QTest::newRow("unreadable") << QStringLiteral("unreadable") << QSize(0, 0);
    QTest::newRow("missing") << QStringLiteral("missing") << QSize(0, 0);
}

void tst_myPushButton::sizeFollowsNormalPicture()
{
    QFETCH(QString, normal);
    QFETCH(QSize, size);

    QString path;
    if (normal == QLatin1String("sized"))
        path = picture(QSize(37, 21), normalRgb);
    else if (normal == QLatin1String("unreadable"))
        path = unreadable;
    else if (normal == QLatin1String("missing"))
        path = missing;

    const QString other = picture(QSize(80, 50), hoverRgb);
    myPushButton button(nullptr);
    button.resize(120, 70);
    button.setPictures(path, other, other, other, other, other);
    QCOMPARE(button.size(), size);
    QCOMPARE(button.minimumSize(), size);
    QCOMPARE(button.maximumSize(), size);

    // A second call fixes the size anew.
    button.setPictures(other, QString(), QString(), QString(), QString(), QString());
    QCOMPARE(button.size(), QSize(80, 50));
    QCOMPARE(button.minimumSize(), QSize(80, 50));
    QCOMPARE(button.maximumSize(), QSize(80, 50));
}

void tst_myPushButton::pictureFallbacks_data()
{
    QTest::addColumn<QString>("fourth");
    QTest::addColumn<QString>("sixth");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QRgb>("colour");

    // The checked picture is 20 x 10, the fourth 10 x 10, the normal one 40 x 20.
    QTest::newRow("empty fourth: checked copy") << ""
                                                << "" << true << QPoint(5, 5) << checkedRgb;
    QTest::newRow("empty fourth: checked copy, own size") << ""
                                                          << "" << true << QPoint(25, 5) << under;
    QTest::newRow("given fourth: scaled to fit") << "small"
                                                 << "" << true << QPoint(15, 15) << checkedHoverRgb;
    QTest::newRow("given fourth: kept aspect ratio") << "small"
                                                     << "" << true << QPoint(25, 5) << under;
    QTest::newRow("unreadable fourth: none") << "unreadable"
                                             << "" << true << QPoint(5, 5) << under;
    QTest::newRow("missing fourth: none") << "missing"
                                          << "" << true << QPoint(5, 5) << under;
    QTest::newRow("empty sixth: disabled picture") << ""
                                                   << "" << false << QPoint(35, 15) << disabledRgb;
    QTest::newRow("unreadable sixth: disabled picture")
        << ""
        << "unreadable" << false << QPoint(35, 15) << disabledRgb;
    QTest::newRow("given sixth") << ""
                                 << "given" << false << QPoint(35, 15) << checkedDisabledRgb;
}

// Painted checked and hovered, where the fourth and sixth pictures show.
void tst_myPushButton::pictureFallbacks()
{
    QFETCH(QString, fourth);
    QFETCH(QString, sixth);
    QFETCH(bool, enabled);
    QFETCH(QPoint, point);
    QFETCH(QRgb, colour);

    auto path = [&](const QString &which, QSize size, QRgb rgb) {
        if (which == QLatin1String("unreadable"))
            return unreadable;
        if (which == QLatin1String("missing"))
            return missing;
        if (which.isEmpty())
            return QString();
        return picture(size, rgb);
    };

    myPushButton button(nullptr);
    button.setPictures(
        picture(QSize(40, 20), normalRgb), QString(), picture(QSize(20, 10), checkedRgb),
        path(fourth, QSize(10, 10), checkedHoverRgb), picture(QSize(40, 20), disabledRgb),
        path(sixth, QSize(40, 20), checkedDisabledRgb));
    button.setCheckedLook(true);
    if (enabled)
        sendEnter(&button);
    button.setEnabled(enabled);

    QCOMPARE(render(button).pixel(point), colour);
}

void tst_myPushButton::delayedStyleSheet_data()
{
    QTest::addColumn<bool>("frameVisible");
    QTest::newRow("frame hidden") << false;
    QTest::newRow("frame visible") << true;
}

// A witness built right after the button has its delay end right after the button's, so once
// the witness has its style sheet the button's delay has ended too.
void tst_myPushButton::delayedStyleSheet()
{
    QFETCH(bool, frameVisible);
    const QString transparent = QStringLiteral("QPushButton{background:transparent;}");

    myPushButton button(nullptr);
    myPushButton witness(nullptr);
    button.setStyleSheet(QStringLiteral("color:red;"));
    button.setFrameVisible(frameVisible);
    QCOMPARE(button.styleSheet(), QStringLiteral("color:red;"));

    QTRY_COMPARE(witness.styleSheet(), transparent);
    QCOMPARE(button.styleSheet(), frameVisible ? QStringLiteral("color:red;") : transparent);
}

void tst_myPushButton::delayedStyleSheetStaysWhenFrameComesLate()
{
    const QString transparent = QStringLiteral("QPushButton{background:transparent;}");
    myPushButton button(nullptr);
    QTRY_COMPARE(button.styleSheet(), transparent);
    button.setFrameVisible(true);
    QCOMPARE(button.styleSheet(), transparent);
}

void tst_myPushButton::destroyedBeforeDelay()
{
    QWidget parent;
    auto *button = new myPushButton(&parent);
    delete button;
    myPushButton witness(nullptr);
    QTRY_COMPARE(witness.styleSheet(), QStringLiteral("QPushButton{background:transparent;}"));
    QVERIFY(parent.children().isEmpty());
}

void tst_myPushButton::enterAndLeave_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("onlyWhenEnabled");
    QTest::addColumn<int>("entered");
    QTest::addColumn<QRgb>("shownWhileOver");
    QTest::addColumn<bool>("disabledWhileOver");

    QTest::newRow("enabled") << true << false << 1 << hoverRgb << false;
    QTest::newRow("enabled, only when enabled") << true << true << 1 << hoverRgb << false;
    QTest::newRow("disabled") << false << false << 1 << disabledRgb << false;
    QTest::newRow("disabled, only when enabled") << false << true << 0 << disabledRgb << false;
    // Leaving clears the hover that the button took while it was still enabled.
    QTest::newRow("disabled while over") << true << false << 1 << hoverRgb << true;
}

void tst_myPushButton::enterAndLeave()
{
    QFETCH(bool, enabled);
    QFETCH(bool, onlyWhenEnabled);
    QFETCH(int, entered);
    QFETCH(QRgb, shownWhileOver);
    QFETCH(bool, disabledWhileOver);

    myPushButton button(nullptr);
    giveStatePictures(button);
    button.setEnabled(enabled);
    button.setEnteredOnlyWhenEnabled(onlyWhenEnabled);
    QSignalSpy enteredSpy(&button, &myPushButton::mouseEntered);
    QSignalSpy leftSpy(&button, &myPushButton::mouseLeaved);

    sendEnter(&button);
    if (disabledWhileOver)
        button.setEnabled(false);
    QCOMPARE(enteredSpy.count(), entered);
    QCOMPARE(leftSpy.count(), 0);
    QCOMPARE(render(button).pixel(5, 5), shownWhileOver);

    sendLeave(&button);
    QCOMPARE(leftSpy.count(), 1);
    QCOMPARE(render(button).pixel(5, 5), button.isEnabled() ? normalRgb : disabledRgb);

    // Leaving again, with hovered already clear, still signals.
    sendLeave(&button);
    QCOMPARE(leftSpy.count(), 2);
    QCOMPARE(enteredSpy.count(), entered);
}

void tst_myPushButton::pressingKeepsPicture()
{
    myPushButton button(nullptr);
    giveStatePictures(button);
    const QImage before = render(button);

    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(30, 10));
    QVERIFY(button.isDown());
    QCOMPARE(render(button), before);
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(30, 10));
}

void tst_myPushButton::clickingCheckableKeepsCheckedLook()
{
    myPushButton button(nullptr);
    giveStatePictures(button);
    button.setCheckable(true);
    const QImage before = render(button);

    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(30, 10));
    QVERIFY(button.isChecked());
    QVERIFY(!button.isCheckedLook());
    QCOMPARE(render(button), before);
}

// Painted as the base push button alone: exactly what a plain flat button in the same state
// paints, with the toolkit button's own text and none of the pictures or texts.
void tst_myPushButton::blankPaintsOnlyBase()
{
    myPushButton button(nullptr);
    giveStatePictures(button);
    button.setText(QStringLiteral("OK"));
    button.setTexts(QStringLiteral("MMM"), QStringLiteral("WWW"));
    sendEnter(&button);
    button.setBlank(true);

    QPushButton plain;
    plain.setFlat(true);
    plain.setText(QStringLiteral("OK"));
    plain.setStyleSheet(QStringLiteral("background:transparent;border:none;"));
    plain.setFixedSize(button.size());
    plain.setEnabled(false);

    const QImage image = render(button);
    QCOMPARE(image, render(plain));
    QVERIFY(countPixels(image, under) < image.width() * image.height());
}

void tst_myPushButton::blankAndBack()
{
    myPushButton button(nullptr);
    const QString blankSheet = QStringLiteral("background:transparent;border:none;");

    button.setBlank(true);
    QVERIFY(button.isBlank());
    QVERIFY(!button.isEnabled());
    QCOMPARE(button.cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(button.styleSheet(), blankSheet);

    button.setStyleSheet(QString());
    button.setEnabled(true);
    button.setBlank(true);
    QCOMPARE(button.styleSheet(), blankSheet);
    QVERIFY(!button.isEnabled());

    button.setBlank(false);
    QVERIFY(!button.isBlank());
    QVERIFY(button.isEnabled());
    QCOMPARE(button.cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(button.styleSheet(), blankSheet);
}

void tst_myPushButton::blankRacesDelayedStyleSheet_data()
{
    QTest::addColumn<bool>("frameVisible");
    QTest::newRow("frame hidden") << false;
    QTest::newRow("frame visible") << true;
}

void tst_myPushButton::blankRacesDelayedStyleSheet()
{
    QFETCH(bool, frameVisible);
    const QString transparent = QStringLiteral("QPushButton{background:transparent;}");

    myPushButton button(nullptr);
    myPushButton witness(nullptr);
    button.setFrameVisible(frameVisible);
    button.setBlank(true);

    QTRY_COMPARE(witness.styleSheet(), transparent);
    QCOMPARE(button.styleSheet(),
             frameVisible ? QStringLiteral("background:transparent;border:none;") : transparent);
    QVERIFY(button.isBlank());
    QVERIFY(!button.isEnabled());
}

void tst_myPushButton::blankRepaints()
{
    RepaintFixture fixture;
    QVERIFY(fixture.show());

    // Already enabled and showing the pointing hand: only the call itself asks for the paint.
    fixture.button->setBlank(false);
    QVERIFY(fixture.buttonRepainted());

    // Setters that don't repaint wait for the next paint.
    fixture.button->setTextTop(3);
    fixture.button->setTexts(QStringLiteral("A"), QStringLiteral("B"));
    fixture.button->setTextColors(Qt::red, Qt::green, Qt::blue, Qt::yellow);
    fixture.button->setFontPixelSize(20);
    QVERIFY(!fixture.buttonRepainted());
}

void tst_myPushButton::checkedLook_data()
{
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<bool>("startLook");
    QTest::addColumn<bool>("startChecked");
    QTest::addColumn<bool>("newLook");
    QTest::addColumn<bool>("emitFlag");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<int>("toggled");
    QTest::addColumn<bool>("repainted");

    QTest::newRow("plain, on") << false << false << false << true << false << false << 0 << true;
    QTest::newRow("plain, on, emit")
        << false << false << false << true << true << false << 0 << true;
    QTest::newRow("plain, off") << false << true << false << false << false << false << 0 << true;
    QTest::newRow("plain, unchanged")
        << false << true << false << true << false << false << 0 << false;
    QTest::newRow("plain, unchanged, emit")
        << false << true << false << true << true << false << 0 << false;
    QTest::newRow("checkable, on") << true << false << false << true << false << true << 1 << true;
    QTest::newRow("checkable, off, emit")
        << true << true << true << false << true << false << 1 << true;
    // The toolkit's checked state follows even when the look was already right.
    QTest::newRow("checkable, look unchanged, toolkit unchecked")
        << true << true << false << true << false << true << 1 << true;
    QTest::newRow("checkable, unchanged, emit")
        << true << true << true << true << true << true << 0 << false;
}

void tst_myPushButton::checkedLook()
{
    QFETCH(bool, checkable);
    QFETCH(bool, startLook);
    QFETCH(bool, startChecked);
    QFETCH(bool, newLook);
    QFETCH(bool, emitFlag);
    QFETCH(bool, checked);
    QFETCH(int, toggled);
    QFETCH(bool, repainted);

    RepaintFixture fixture;
    myPushButton &button = *fixture.button;
    button.setCheckable(checkable);
    button.setCheckedLook(startLook);
    button.setChecked(startChecked);
    QVERIFY(fixture.show());

    QSignalSpy enteredSpy(&button, &myPushButton::mouseEntered);
    QSignalSpy toggledSpy(&button, &QAbstractButton::toggled);
    button.setCheckedLook(newLook, emitFlag);

    QCOMPARE(button.isCheckedLook(), newLook);
    QCOMPARE(button.isChecked(), checked);
    QCOMPARE(toggledSpy.count(), toggled);
    QCOMPARE(enteredSpy.count(), emitFlag ? 1 : 0);
    QCOMPARE(fixture.buttonRepainted(), repainted);
}

void tst_myPushButton::releaseSignals_data()
{
    QTest::addColumn<Qt::MouseButton>("mouseButton");
    QTest::addColumn<int>("rightClicks");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QPoint>("releasedAt");

    // Pressed at (7, 5) within the button.
    QTest::newRow("left") << Qt::LeftButton << 0 << 1 << QPoint(7, 5);
    QTest::newRow("right") << Qt::RightButton << 1 << 0 << QPoint(7, 5);
    QTest::newRow("right, released elsewhere") << Qt::RightButton << 1 << 0 << QPoint(40, 22);
    QTest::newRow("middle") << Qt::MiddleButton << 0 << 0 << QPoint(7, 5);
}

void tst_myPushButton::releaseSignals()
{
    QFETCH(Qt::MouseButton, mouseButton);
    QFETCH(int, rightClicks);
    QFETCH(int, clicks);
    QFETCH(QPoint, releasedAt);

    QWidget window;
    window.setGeometry(300, 200, 200, 100);
    auto *button = new myPushButton(&window);
    button->setGeometry(10, 20, 60, 30);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(button->mapToGlobal(QPoint()), window.mapToGlobal(QPoint(10, 20)));

    QSignalSpy rightSpy(button, &myPushButton::rightButtonClicked);
    QSignalSpy doubleSpy(button, &myPushButton::doubleClicked);
    QSignalSpy clickedSpy(button, &QAbstractButton::clicked);
    QTest::mousePress(button, mouseButton, {}, QPoint(7, 5));
    QCOMPARE(rightSpy.count(), 0);
    QTest::mouseRelease(button, mouseButton, {}, releasedAt);

    QCOMPARE(rightSpy.count(), rightClicks);
    QCOMPARE(clickedSpy.count(), clicks);
    QCOMPARE(doubleSpy.count(), 0);
    if (rightClicks)
        QCOMPARE(rightSpy.at(0).at(0).toPoint(), window.mapToGlobal(QPoint(10, 20) + releasedAt));
}

void tst_myPushButton::doubleClicks_data()
{
    QTest::addColumn<Qt::MouseButton>("mouseButton");
    QTest::addColumn<int>("doubleClicks");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<int>("rightClicks");

    QTest::newRow("left") << Qt::LeftButton << 1 << 2 << 0;
    QTest::newRow("right") << Qt::RightButton << 0 << 0 << 2;
    QTest::newRow("middle") << Qt::MiddleButton << 0 << 0 << 0;
}

void tst_myPushButton::doubleClicks()
{
    QFETCH(Qt::MouseButton, mouseButton);
    QFETCH(int, doubleClicks);
    QFETCH(int, clicks);
    QFETCH(int, rightClicks);

    myPushButton button(nullptr);
    button.resize(60, 30);
    QSignalSpy doubleSpy(&button, &myPushButton::doubleClicked);
    QSignalSpy clickedSpy(&button, &QAbstractButton::clicked);
    QSignalSpy rightSpy(&button, &myPushButton::rightButtonClicked);

    doubleClick(&button, mouseButton, QPoint(10, 10));
    QCOMPARE(doubleSpy.count(), doubleClicks);
    QCOMPARE(clickedSpy.count(), clicks);
    QCOMPARE(rightSpy.count(), rightClicks);
}

void tst_myPushButton::metaObject()
{
    const QMetaObject &meta = myPushButton::staticMetaObject;
    QCOMPARE(meta.className(), "myPushButton");
    QCOMPARE(meta.superClass(), &QPushButton::staticMetaObject);

    const QList<QByteArray> signatures
        = {"mouseEntered()", "mouseLeaved()", "rightButtonClicked(QPoint)", "doubleClicked()"};
    QCOMPARE(meta.methodCount() - meta.methodOffset(), signatures.size());
    for (int i = 0; i < signatures.size(); ++i) {
        const QMetaMethod method = meta.method(meta.methodOffset() + i);
        QCOMPARE(method.methodSignature(), signatures.at(i));
        QCOMPARE(method.methodType(), QMetaMethod::Signal);
        QCOMPARE(method.access(), QMetaMethod::Public);
        QCOMPARE(method.returnType(), int(QMetaType::Void));
    }
    QCOMPARE(meta.method(meta.methodOffset() + 2).parameterNames(), QList<QByteArray>{""});
    QCOMPARE(meta.propertyCount(), meta.propertyOffset());
    QCOMPARE(meta.enumeratorCount(), meta.enumeratorOffset());
    QCOMPARE(meta.classInfoCount(), meta.classInfoOffset());
    QCOMPARE(meta.constructorCount(), 0);

    myPushButton button(nullptr);
    QCOMPARE(button.metaObject(), &meta);
    QCOMPARE(qobject_cast<myPushButton *>(static_cast<QObject *>(&button)), &button);
}

KORVALIS_TEST_MAIN(tst_myPushButton)
#include "tst_mypushbutton.moc"
