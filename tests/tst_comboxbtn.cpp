#include "widgets/comboxbtn.h"

#include "testmain.h"
#include "widgettesting.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QFocusEvent>
#include <QImage>
#include <QMetaMethod>
#include <QPainter>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(Qt::MouseButton)
Q_DECLARE_METATYPE(Qt::Alignment)

namespace {

const QRgb under = underColour;

// Only the box's own painting: no background and none of its children (the line edit).
QImage renderOwn(QWidget &widget)
{
    return renderOver(widget, QWidget::RenderFlags());
}

bool contains(const QImage &image, QRgb colour)
{
    return countPixels(image, colour) > 0;
}
const QRgb normalRgb = qRgb(200, 100, 0);

QImage solid(QSize size, QRgb colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Every pixel tells where in the picture it lies: red is the column, green the row.
QImage positions(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(20 + 3 * x, 20 + 3 * y, 90));
    return image;
}

// Sees the releases that travel on from a child.
class ReleaseWatcher : public QWidget
{
public:
    int releases = 0;

protected:
    void mouseReleaseEvent(QMouseEvent *) override { ++releases; }
};

// Shows that popupTop() goes through the virtual showPopup().
class CountingBox : public ComBoxBtn
{
public:
    using ComBoxBtn::ComBoxBtn;
    int popups = 0;
    void showPopup() override { ++popups; }
};

} // namespace

class tst_ComBoxBtn : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void lineEditReleaseEmitsClicked_data();
    void lineEditReleaseEmitsClicked();
    void lineEditReleaseOutside();
    void lineEditDoubleClick();
    void lineEditQuietOtherwise();
    void lineEditCursors_data();
    void lineEditCursors();

    void delegateCentres_data();
    void delegateCentres();
    void delegateKeepsSizeHint();

    void metaObjects();

    void boxConstruction();
    void boxOpensWithTwoItems_data();
    void boxOpensWithTwoItems();
    void boxShowsTwentyRows();
    void boxPictures_data();
    void boxPictures();
    void boxHoverPicture_data();
    void boxHoverPicture();
    void boxNullNormalDrawsNothing();

private:
    QString save(const QString &name, const QImage &image);

    QTemporaryDir dir;
    QString unreadable;
};

QString tst_ComBoxBtn::save(const QString &name, const QImage &image)
{
    const QString path = dir.filePath(name + QStringLiteral(".png"));
    if (!image.save(path))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void tst_ComBoxBtn::initTestCase()
{
    QVERIFY(dir.isValid());
    unreadable = dir.filePath(QStringLiteral("garbage.png"));
    QFile file(unreadable);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("this is not a picture");
}

void tst_ComBoxBtn::lineEditReleaseEmitsClicked_data()
{
    QTest::addColumn<Qt::MouseButton>("mouseButton");
    QTest::newRow("left") << Qt::LeftButton;
    QTest::newRow("right") << Qt::RightButton;
    QTest::newRow("middle") << Qt::MiddleButton;
}

// Each release gives one clicked() and stops at the field.
void tst_ComBoxBtn::lineEditReleaseEmitsClicked()
{
    QFETCH(Qt::MouseButton, mouseButton);
    ReleaseWatcher parent;
    auto *edit = new PopupLineEdit(&parent);
    edit->resize(100, 24);
    QSignalSpy clicked(edit, &PopupLineEdit::clicked);

    QTest::mouseClick(edit, mouseButton, {}, QPoint(10, 10));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(parent.releases, 0);
}

void tst_ComBoxBtn::lineEditReleaseOutside()
{
    PopupLineEdit edit(nullptr);
    edit.resize(100, 24);
    QSignalSpy clicked(&edit, &PopupLineEdit::clicked);

    QTest::mousePress(&edit, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(&edit, Qt::LeftButton, {}, QPoint(-40, 70));
    QCOMPARE(clicked.count(), 1);
}

// A plain line edit selects the word under a double click; this one leaves what the presses
// did alone.
void tst_ComBoxBtn::lineEditDoubleClick()
{
    const QString text = QStringLiteral("hello world");
    QLineEdit plain;
    plain.setText(text);
    plain.resize(200, 24);
    doubleClick(&plain, Qt::LeftButton, QPoint(10, 12));
    QCOMPARE(plain.selectedText(), QStringLiteral("hello"));

    PopupLineEdit edit(nullptr);
    edit.setText(text);
    edit.resize(200, 24);
    QSignalSpy clicked(&edit, &PopupLineEdit::clicked);
    doubleClick(&edit, Qt::LeftButton, QPoint(10, 12));
    QCOMPARE(clicked.count(), 2);
    QVERIFY(!edit.hasSelectedText());
    QCOMPARE(edit.text(), text);

    // Nor does a third click select the line.
    QTest::mouseClick(&edit, Qt::LeftButton, {}, QPoint(10, 12));
    QCOMPARE(clicked.count(), 3);
    QVERIFY(!edit.hasSelectedText());
}

void tst_ComBoxBtn::lineEditQuietOtherwise()
{
    PopupLineEdit edit(nullptr);
    edit.resize(100, 24);
    QSignalSpy clicked(&edit, &PopupLineEdit::clicked);

    edit.setText(QStringLiteral("abc"));
    QTest::keyClicks(&edit, QStringLiteral("typed"));
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(&edit, &in);
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(&edit, &out);
    edit.clear();

    QCOMPARE(clicked.count(), 0);
}

void tst_ComBoxBtn::lineEditCursors_data()
{
    QTest::addColumn<bool>("withParentOnly");
    QTest::addColumn<int>("readOnly");
    QTest::addColumn<Qt::CursorShape>("shape");

    // readOnly: -1 untouched, 0 or 1 as set afterwards.
    QTest::newRow("first constructor") << true << -1 << Qt::PointingHandCursor;
    QTest::newRow("second constructor") << false << -1 << Qt::IBeamCursor;
    QTest::newRow("first, read-only") << true << 1 << Qt::ArrowCursor;
    QTest::newRow("second, read-only") << false << 1 << Qt::ArrowCursor;
    QTest::newRow("first, editable again") << true << 0 << Qt::IBeamCursor;
}

void tst_ComBoxBtn::lineEditCursors()
{
    QFETCH(bool, withParentOnly);
    QFETCH(int, readOnly);
    QFETCH(Qt::CursorShape, shape);

    QWidget parent;
    PopupLineEdit *edit
        = withParentOnly ? new PopupLineEdit(&parent) : new PopupLineEdit(7, &parent);
    QCOMPARE(edit->parentWidget(), &parent);
    if (readOnly == 0) {
        edit->setReadOnly(true);
        edit->setReadOnly(false);
    } else if (readOnly == 1) {
        edit->setReadOnly(true);
    }
    QCOMPARE(edit->cursor().shape(), shape);
}

void tst_ComBoxBtn::delegateCentres_data()
{
    QTest::addColumn<Qt::Alignment>("passed");
    QTest::addColumn<QVariant>("itemAlignment");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<Qt::Alignment>("drawn");

    const Qt::Alignment centre = Qt::AlignCenter;
    QTest::newRow("left") << Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter) << QVariant() << false
                          << centre;
    QTest::newRow("right") << Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter) << QVariant()
                           << false << centre;
    QTest::newRow("top") << Qt::Alignment(Qt::AlignTop | Qt::AlignHCenter) << QVariant() << false
                         << centre;
    QTest::newRow("left top") << Qt::Alignment(Qt::AlignLeft | Qt::AlignTop) << QVariant() << false
                              << centre;
    QTest::newRow("selected") << Qt::Alignment(Qt::AlignLeft | Qt::AlignTop) << QVariant() << true
                              << centre;
    QTest::newRow("item's own alignment") << Qt::Alignment(Qt::AlignRight | Qt::AlignBottom)
                                          << QVariant(int(Qt::AlignLeft | Qt::AlignTop)) << false
                                          << Qt::Alignment(Qt::AlignLeft | Qt::AlignTop);
}

// The row's text ink stands where the drawn alignment puts it within the item rectangle.
void tst_ComBoxBtn::delegateCentres()
{
    QFETCH(Qt::Alignment, passed);
    QFETCH(QVariant, itemAlignment);
    QFETCH(bool, selected);
    QFETCH(Qt::Alignment, drawn);

    QStandardItemModel model;
    auto *item = new QStandardItem(QStringLiteral("Hi"));
    if (itemAlignment.isValid())
        item->setData(itemAlignment, Qt::TextAlignmentRole);
    model.appendRow(item);

    ComboBoxDelegate delegate(nullptr);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 200, 60);
    option.state = QStyle::State_Enabled | QStyle::State_Active;
    if (selected)
        option.state |= QStyle::State_Selected;
    option.displayAlignment = passed;
    option.palette.setColor(QPalette::Text, Qt::black);
    option.palette.setColor(QPalette::Base, Qt::white);
    option.palette.setColor(QPalette::Highlight, QColor(0, 0, 200));
    option.palette.setColor(QPalette::HighlightedText, Qt::white);
    QFont font = option.font;
    font.setPixelSize(20);
    option.font = font;
    option.fontMetrics = QFontMetrics(font);

    QImage image(200, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        delegate.paint(&painter, option, model.index(0, 0));
    }
    QCOMPARE(option.displayAlignment, passed);

    // A selected row keeps the style's highlight behind its text.
    QCOMPARE(contains(image, qRgb(0, 0, 200)), selected);
    const QRect ink = inkRect(image, qRgb(255, 255, 255));
    QVERIFY(!ink.isEmpty());
    QVERIFY(ink.width() < 60);
    const double x = (ink.left() + ink.right()) / 2.0;
    const double y = (ink.top() + ink.bottom()) / 2.0;
    if (drawn & Qt::AlignHCenter)
        QVERIFY2(qAbs(x - 99.5) <= 3, qPrintable(QString::number(x)));
    else
        QVERIFY2(ink.left() < 12, qPrintable(QString::number(ink.left())));
    if (drawn & Qt::AlignVCenter)
        QVERIFY2(qAbs(y - 29.5) <= 4, qPrintable(QString::number(y)));
    else
        QVERIFY2(ink.top() < 12, qPrintable(QString::number(ink.top())));
}

void tst_ComBoxBtn::delegateKeepsSizeHint()
{
    QStandardItemModel model;
    model.appendRow(new QStandardItem(QStringLiteral("A longer row")));
    QStyleOptionViewItem option;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignTop;

    ComboBoxDelegate delegate(nullptr);
    QStyledItemDelegate base;
    QCOMPARE(delegate.sizeHint(option, model.index(0, 0)),
             base.sizeHint(option, model.index(0, 0)));
}

void tst_ComBoxBtn::metaObjects()
{
    const QMetaObject &edit = PopupLineEdit::staticMetaObject;
    QCOMPARE(edit.className(), "PopupLineEdit");
    QCOMPARE(edit.superClass(), &QLineEdit::staticMetaObject);
    QCOMPARE(edit.methodCount() - edit.methodOffset(), 1);
    const QMetaMethod clicked = edit.method(edit.methodOffset());
    QCOMPARE(clicked.methodSignature(), QByteArray("clicked()"));
    QCOMPARE(clicked.methodType(), QMetaMethod::Signal);
    QCOMPARE(clicked.access(), QMetaMethod::Public);
    QCOMPARE(edit.propertyCount(), edit.propertyOffset());

    ComboBoxDelegate delegate(nullptr);
    QCOMPARE(delegate.metaObject(), &QStyledItemDelegate::staticMetaObject);

    const QMetaObject &box = ComBoxBtn::staticMetaObject;
    QCOMPARE(box.className(), "ComBoxBtn");
    QCOMPARE(box.superClass(), &QComboBox::staticMetaObject);
    QCOMPARE(box.methodCount() - box.methodOffset(), 1);
    const QMetaMethod popupTop = box.method(box.methodOffset());
    QCOMPARE(popupTop.methodSignature(), QByteArray("popupTop()"));
    QCOMPARE(popupTop.methodType(), QMetaMethod::Slot);
    QCOMPARE(popupTop.access(), QMetaMethod::Public);
    QCOMPARE(box.propertyCount(), box.propertyOffset());
    QCOMPARE(box.enumeratorCount(), box.enumeratorOffset());
}

void tst_ComBoxBtn::boxConstruction()
{
    QWidget parent;
    ComBoxBtn box(&parent);

    QCOMPARE(box.cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(box.isEditable());
    auto *edit = qobject_cast<PopupLineEdit *>(box.lineEdit());
    QVERIFY(edit);
    QCOMPARE(edit->parent(), &box);
    QVERIFY(edit->isReadOnly());
    QCOMPARE(edit->alignment(), Qt::Alignment(Qt::AlignCenter));
    QCOMPARE(edit->cursor().shape(), Qt::ArrowCursor);

    auto *delegate = dynamic_cast<ComboBoxDelegate *>(box.itemDelegate());
    QVERIFY(delegate);
    QCOMPARE(delegate->parent(), &box);
    QCOMPARE(box.maxVisibleItems(), 20);

    QVERIFY(box.styleSheet().isEmpty());
    QCOMPARE(box.minimumSize(), QSize(0, 0));
    QCOMPARE(box.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));

    // The text can't be edited.
    box.addItems({QStringLiteral("One"), QStringLiteral("Two")});
    QTest::keyClicks(edit, QStringLiteral("xyz"));
    QCOMPARE(edit->text(), QStringLiteral("One"));
    QCOMPARE(box.currentText(), QStringLiteral("One"));
}

void tst_ComBoxBtn::boxOpensWithTwoItems_data()
{
    QTest::addColumn<int>("items");
    QTest::addColumn<Qt::MouseButton>("mouseButton");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("popups");

    QTest::newRow("none") << 0 << Qt::LeftButton << true << 0;
    QTest::newRow("one") << 1 << Qt::LeftButton << true << 0;
    QTest::newRow("two") << 2 << Qt::LeftButton << true << 1;
    QTest::newRow("two, right button") << 2 << Qt::RightButton << true << 1;
    QTest::newRow("many, middle button") << 30 << Qt::MiddleButton << true << 1;
    // A disabled field gets no mouse events.
    QTest::newRow("two, disabled") << 2 << Qt::LeftButton << false << 0;
}

void tst_ComBoxBtn::boxOpensWithTwoItems()
{
    QFETCH(int, items);
    QFETCH(Qt::MouseButton, mouseButton);
    QFETCH(bool, enabled);
    QFETCH(int, popups);

    CountingBox box(nullptr);
    for (int i = 0; i < items; ++i)
        box.addItem(QString::number(i));
    box.resize(120, 30);
    box.setEnabled(enabled);

    QTest::mouseClick(box.lineEdit(), mouseButton, {}, QPoint(5, 5));
    QCOMPARE(box.popups, popups);

    box.popupTop();
    QCOMPARE(box.popups, popups + (items > 1 ? 1 : 0));
}

void tst_ComBoxBtn::boxShowsTwentyRows()
{
    ComBoxBtn box(nullptr);
    for (int i = 0; i < 30; ++i)
        box.addItem(QStringLiteral("Row %1").arg(i));
    box.resize(160, 30);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));

    QTest::mouseClick(box.lineEdit(), Qt::LeftButton, {}, QPoint(5, 5));
    QAbstractItemView *view = box.view();
    QTRY_VERIFY(view->isVisible());
    const QRect viewport = view->viewport()->rect();
    QCOMPARE(view->indexAt(QPoint(5, 1)).row(), 0);
    QCOMPARE(view->indexAt(QPoint(5, viewport.bottom() - 1)).row(), 19);
    box.hidePopup();
    QTRY_VERIFY(!view->isVisible());
}

void tst_ComBoxBtn::boxPictures_data()
{
    QTest::addColumn<bool>("normalReadable");
    QTest::addColumn<QSize>("size");

    QTest::newRow("readable") << true << QSize(64, 26);
    QTest::newRow("unreadable") << false << QSize(0, 0);
}

void tst_ComBoxBtn::boxPictures()
{
    QFETCH(bool, normalReadable);
    QFETCH(QSize, size);
    const QString sheet = QStringLiteral(
        "QComboBox{background:transparent;padding:0px;font-size:22px;color:#fff;}");

    ComBoxBtn box(nullptr);
    const QString normal = normalReadable
        ? save(QStringLiteral("box-normal"), solid(QSize(64, 26), normalRgb))
        : unreadable;
    box.setPictures(normal, dir.filePath(QStringLiteral("missing.png")));
    QCOMPARE(box.size(), size);
    QCOMPARE(box.minimumSize(), size);
    QCOMPARE(box.maximumSize(), size);
    QCOMPARE(box.styleSheet(), sheet);

    // Again, with other pictures: both replaced, the size fixed anew, the same style sheet.
    const QString bigger = save(QStringLiteral("box-bigger"), solid(QSize(90, 40), qRgb(0, 0, 90)));
    box.setPictures(bigger, bigger);
    QCOMPARE(box.minimumSize(), QSize(90, 40));
    QCOMPARE(box.maximumSize(), QSize(90, 40));
    QCOMPARE(box.styleSheet(), sheet);
    QCOMPARE(renderOwn(box).pixel(45, 20), qRgb(0, 0, 90));
    sendEnter(&box);
    QCOMPARE(renderOwn(box).pixel(45, 20), qRgb(0, 0, 90));
}

void tst_ComBoxBtn::boxHoverPicture_data()
{
    QTest::addColumn<QSize>("hoverSize");
    QTest::addColumn<bool>("hoverReadable");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("hoverShown");
    QTest::addColumn<bool>("disabledWhileOver");

    QTest::newRow("same size") << QSize(40, 20) << true << true << true << false;
    QTest::newRow("larger, cut at the edges") << QSize(60, 30) << true << true << true << false;
    QTest::newRow("smaller") << QSize(20, 10) << true << true << true << false;
    QTest::newRow("unreadable") << QSize() << false << true << false << false;
    QTest::newRow("disabled") << QSize(40, 20) << true << false << false << false;
    // Leaving clears the hover taken while enabled; the normal picture covers the whole box, so
    // the disabled base painting beneath it doesn't show.
    QTest::newRow("disabled while over") << QSize(40, 20) << true << true << true << true;
}

// The normal picture is 40 x 20; the hover picture is drawn unscaled from the top-left corner.
void tst_ComBoxBtn::boxHoverPicture()
{
    QFETCH(QSize, hoverSize);
    QFETCH(bool, hoverReadable);
    QFETCH(bool, enabled);
    QFETCH(bool, hoverShown);
    QFETCH(bool, disabledWhileOver);

    const QString normal = save(QStringLiteral("hover-normal"), solid(QSize(40, 20), normalRgb));
    const QImage hover = hoverReadable ? positions(hoverSize) : QImage();
    const QString hoverPath = hoverReadable
        ? save(QStringLiteral("hover-%1x%2").arg(hoverSize.width()).arg(hoverSize.height()), hover)
        : unreadable;

    ComBoxBtn box(nullptr);
    box.addItems({QStringLiteral("One"), QStringLiteral("Two")});
    box.setPictures(normal, hoverPath);
    box.setEnabled(enabled);
    const QImage before = renderOwn(box);
    QCOMPARE(before.pixel(0, 0), normalRgb);
    QCOMPARE(before.pixel(39, 19), normalRgb);

    sendEnter(&box);
    if (disabledWhileOver)
        box.setEnabled(false);
    const QImage over = renderOwn(box);
    if (hoverShown) {
        QCOMPARE(over.pixel(0, 0), hover.pixel(0, 0));
        const QPoint last(qMin(hoverSize.width(), 40) - 1, qMin(hoverSize.height(), 20) - 1);
        QCOMPARE(over.pixel(last), hover.pixel(last));
        // Beyond a smaller hover picture the base painting shows, not the normal picture.
        if (hoverSize.width() < 40)
            QVERIFY(over.pixel(35, 15) != normalRgb);
    } else if (enabled) {
        QVERIFY(over.pixel(20, 10) != normalRgb);
        QVERIFY(over.pixel(0, 0) != normalRgb);
    } else {
        QCOMPARE(over, before);
    }

    sendLeave(&box);
    QCOMPARE(renderOwn(box), before);
}

// Without a normal picture nothing is drawn over the base painting, hovered or not.
void tst_ComBoxBtn::boxNullNormalDrawsNothing()
{
    const QString hover = save(QStringLiteral("null-hover"), solid(QSize(40, 20), normalRgb));
    ComBoxBtn box(nullptr);
    box.setPictures(QString(), hover);
    QCOMPARE(box.size(), QSize(0, 0));

    box.setFixedSize(40, 20);
    sendEnter(&box);
    const QImage image = renderOwn(box);
    for (const QPoint &p : {QPoint(0, 0), QPoint(20, 10), QPoint(39, 19)})
        QVERIFY(image.pixel(p) != normalRgb);

    // Empty list, no pictures: opening and painting still do nothing harmful.
    box.popupTop();
    sendLeave(&box);
    renderOwn(box);
}

KORVALIS_TEST_MAIN(tst_ComBoxBtn)
#include "tst_comboxbtn.moc"
