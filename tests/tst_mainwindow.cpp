#include "launcher/mainwindow.h"

#include "i18n/setlanguage.h"
#include "testhome.h"
#include "testmain.h"
#include "widgets/mypushbutton.h"

#include <QLabel>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

const QString styleSheet = QStringLiteral("#MainWindow{background:url(:/Images/CH_Main) no-repeat;}"
                                          "*{font-family: 'Microsoft YaHei','Arial';}"
                                          "                                        "
                                          "QLabel#label_waiting{color:#f00;font-size:12px;}");

QList<myPushButton *> modelButtons(MainWindow &window)
{
    return window.findChildren<myPushButton *>(QString(), Qt::FindDirectChildrenOnly);
}

QLabel *waitingNotice(MainWindow &window)
{
    return window.findChild<QLabel *>(QStringLiteral("label_waiting"));
}

void sendMouse(QWidget *target, QEvent::Type type, const QPointF &local, const QPointF &global,
               Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, local, global, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

} // namespace

Q_DECLARE_METATYPE(Qt::MouseButton)
Q_DECLARE_METATYPE(QEvent::Type)

class tst_MainWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void constructedState();
    void form();
    void modelButtonsInARow();
    void waitTimerIsIdle();
    void formTextsFollowTheLanguage_data();
    void formTextsFollowTheLanguage();
    void languageChangeReappliesTheStyleSheet();

    void metaObjectHoldsFourPrivateSlots();
    void metacast();
    void endingTheEventLoop_data();
    void endingTheEventLoop();
    void minimising_data();
    void minimising();

    void dragBand_data();
    void dragBand();
    void dragMovesWhileAnyButtonIsHeld();
    void anyReleaseEndsTheDrag();

private:
    std::unique_ptr<MainWindow> shownWindow();

    std::unique_ptr<TestHome> home;
};

void tst_MainWindow::init()
{
    home = std::make_unique<TestHome>();
    QVERIFY(home->isValid());
}

void tst_MainWindow::cleanup()
{
    SetLanguage::instance()->setLanguage(2);
    home.reset();
}

std::unique_ptr<MainWindow> tst_MainWindow::shownWindow()
{
    auto window = std::make_unique<MainWindow>();
    window->move(400, 290);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    return window;
}

void tst_MainWindow::constructedState()
{
    MainWindow window;

    QCOMPARE(window.objectName(), QStringLiteral("MainWindow"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Korvalis (V1.02)"));
    QVERIFY(window.isWindow());
    QVERIFY(!window.parentWidget());
    const Qt::WindowFlags flags = window.windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(flags.testFlag(Qt::MSWindowsFixedSizeDialogHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowStaysOnTopHint));
    // Exactly the two hints and what the toolkit adds for them: the window type, a title bar and a
    // system menu. A frameless window, for one, would lose its only close button.
    QCOMPARE(flags,
             Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                 | Qt::MSWindowsFixedSizeDialogHint);

    QCOMPARE(window.styleSheet().size(), 186);
    QCOMPARE(window.styleSheet(), styleSheet);

    QCOMPARE(window.size(), QSize(954, 586));
    QCOMPARE(window.minimumSize(), QSize(954, 586));
    QCOMPARE(window.maximumSize(), QSize(954, 586));
    QVERIFY(!window.isVisible());
}

void tst_MainWindow::form()
{
    MainWindow window;

    auto *central = window.findChild<QWidget *>(QStringLiteral("centralWidget"));
    QVERIFY(central);
    QCOMPARE(window.centralWidget(), central);

    struct Expected
    {
        const char *name;
        const char *className;
        QRect geometry;
    };
    const Expected expected[] = {
        {"QBtn_Close", "myPushButton", QRect(970, 7, 20, 20)},
        {"label_waiting", "QLabel", QRect(320, 350, 321, 31)},
        {"QBtn_mini", "myPushButton", QRect(934, 7, 21, 23)},
    };
    QList<QWidget *> formWidgets;
    for (QObject *child : central->children()) {
        if (child->isWidgetType())
            formWidgets.append(static_cast<QWidget *>(child));
    }
    QCOMPARE(formWidgets.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QWidget *widget = formWidgets.at(i);
        QCOMPARE(widget->objectName(), QLatin1String(expected[i].name));
        QCOMPARE(widget->metaObject()->className(), expected[i].className);
        QCOMPARE(widget->geometry(), expected[i].geometry);
        QVERIFY2(widget->isHidden(), expected[i].name);
    }

    auto *close = qobject_cast<myPushButton *>(formWidgets.at(0));
    QCOMPARE(close->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(close->toolTip().isEmpty());
    QVERIFY(close->text().isEmpty());
    auto *notice = qobject_cast<QLabel *>(formWidgets.at(1));
    QCOMPARE(notice->alignment(), Qt::AlignCenter);
    QCOMPARE(notice->text(), QStringLiteral("请稍后..."));
    QVERIFY(qobject_cast<myPushButton *>(formWidgets.at(2))->text().isEmpty());
}

void tst_MainWindow::modelButtonsInARow()
{
    MainWindow window;
    const QList<myPushButton *> buttons = modelButtons(window);
    QCOMPARE(buttons.size(), 3);

    const QStringList models = {"RK40", "RK50", "RK70"};
    const int xs[] = {185, 410, 635};
    for (int i = 0; i < 3; ++i) {
        myPushButton *button = buttons.at(i);
        QCOMPARE(button->parentWidget(), &window);
        QCOMPARE(button->buttonData.type(), QVariant::String);
        QCOMPARE(button->buttonData.toString(), models.at(i));
        QCOMPARE(button->pos(), QPoint(xs[i], 510));
        QCOMPARE(button->size(), QSize(136, 44));
        QVERIFY(!button->isHidden());
    }

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (myPushButton *button : buttons)
        QVERIFY(button->isVisible());
}

void tst_MainWindow::waitTimerIsIdle()
{
    MainWindow window;
    const QList<QTimer *> timers
        = window.findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(timers.size(), 1);
    QTimer *timer = timers.first();
    QVERIFY(!timer->isActive());
    QVERIFY(!timer->isSingleShot());
    QCOMPARE(timer->interval(), 0);
    QCOMPARE(timer->timerType(), Qt::CoarseTimer);
}

void tst_MainWindow::formTextsFollowTheLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("notice");

    QTest::newRow("Chinese") << 2 << QStringLiteral("请稍后...");
    QTest::newRow("English") << 1 << QStringLiteral("Please wait...");
}

// The language is in force before the window is built; the title is never translated.
void tst_MainWindow::formTextsFollowTheLanguage()
{
    QFETCH(int, language);
    QFETCH(QString, notice);

    SetLanguage::instance()->setLanguage(language);
    MainWindow window;
    QCOMPARE(waitingNotice(window)->text(), notice);
    QCOMPARE(window.windowTitle(), QStringLiteral("Korvalis (V1.02)"));
}

// The change signal restores the style sheet and leaves every text as it is.
void tst_MainWindow::languageChangeReappliesTheStyleSheet()
{
    MainWindow window;
    window.setStyleSheet(QStringLiteral("QWidget{background:blue;}"));

    emit SetLanguage::instance()->LanguageChaned();
    QCOMPARE(window.styleSheet(), styleSheet);

    SetLanguage::instance()->setLanguage(1);
    QCOMPARE(window.styleSheet(), styleSheet);
    QCOMPARE(waitingNotice(window)->text(), QStringLiteral("请稍后..."));
    QCOMPARE(window.windowTitle(), QStringLiteral("Korvalis (V1.02)"));
    QVERIFY(waitingNotice(window)->isHidden());
}

void tst_MainWindow::metaObjectHoldsFourPrivateSlots()
{
    const QMetaObject &meta = MainWindow::staticMetaObject;
    QCOMPARE(meta.className(), "MainWindow");
    QCOMPARE(meta.superClass(), &QMainWindow::staticMetaObject);

    const QByteArrayList names
        = {"on_QBtn_Close_clicked", "Slot_Btn_ok_clicked", "RefreshUI", "on_QBtn_mini_clicked"};
    QCOMPARE(meta.methodCount() - meta.methodOffset(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        const QMetaMethod method = meta.method(meta.methodOffset() + i);
        QCOMPARE(method.name(), names.at(i));
        QCOMPARE(method.methodType(), QMetaMethod::Slot);
        QCOMPARE(method.access(), QMetaMethod::Private);
        QCOMPARE(method.parameterCount(), 0);
        QCOMPARE(method.returnType(), int(QMetaType::Void));
    }
    QCOMPARE(meta.propertyCount(), meta.propertyOffset());
    QCOMPARE(meta.enumeratorCount(), meta.enumeratorOffset());
    QCOMPARE(meta.classInfoCount(), meta.classInfoOffset());
    QCOMPARE(meta.constructorCount(), 0);
}

void tst_MainWindow::metacast()
{
    MainWindow window;
    QCOMPARE(window.qt_metacast("MainWindow"), static_cast<void *>(&window));
    QCOMPARE(window.qt_metacast("QMainWindow"), static_cast<void *>(&window));
    QCOMPARE(window.qt_metacast("QWidget"), static_cast<void *>(static_cast<QWidget *>(&window)));
    QCOMPARE(window.qt_metacast(nullptr), nullptr);
    QCOMPARE(window.qt_metacast("mainwindow"), nullptr);
}

void tst_MainWindow::endingTheEventLoop_data()
{
    QTest::addColumn<QString>("how");

    QTest::newRow("slot index 0") << "invoke";
    QTest::newRow("form close button, connected by name") << "button";
    QTest::newRow("closing the window") << "close";
}

// The form's close button ends the loop with 0 and leaves the window open; so does closing it.
void tst_MainWindow::endingTheEventLoop()
{
    QFETCH(QString, how);

    auto window = shownWindow();
    QVERIFY(window);
    MainWindow *w = window.get();
    QTimer::singleShot(0, w, [w, how] {
        if (how == "invoke") {
            const QMetaObject *meta = w->metaObject();
            meta->method(meta->methodOffset()).invoke(w);
        } else if (how == "button") {
            w->findChild<myPushButton *>(QStringLiteral("QBtn_Close"))->click();
        } else {
            w->close();
        }
    });
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    guard.start(10000);

    QCOMPARE(QCoreApplication::exec(), 0);
    QCOMPARE(window->isVisible(), how != "close");
}

void tst_MainWindow::minimising_data()
{
    QTest::addColumn<bool>("throughButton");

    QTest::newRow("slot index 3") << false;
    QTest::newRow("form minimise button, connected by name") << true;
}

void tst_MainWindow::minimising()
{
    QFETCH(bool, throughButton);

    auto window = shownWindow();
    QVERIFY(window);
    QVERIFY(!window->isMinimized());
    if (throughButton) {
        window->findChild<myPushButton *>(QStringLiteral("QBtn_mini"))->click();
    } else {
        const QMetaObject *meta = window->metaObject();
        QVERIFY(meta->method(meta->methodOffset() + 3).invoke(window.get()));
    }
    QTRY_VERIFY(window->isMinimized());
}

void tst_MainWindow::dragBand_data()
{
    QTest::addColumn<QEvent::Type>("type");
    QTest::addColumn<QPointF>("press");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("drags");

    const auto press = QEvent::MouseButtonPress;
    QTest::newRow("left at (100, 10)") << press << QPointF(100, 10) << Qt::LeftButton << true;
    QTest::newRow("left at y 0") << press << QPointF(500, 0) << Qt::LeftButton << true;
    QTest::newRow("left at y 34") << press << QPointF(500, 34) << Qt::LeftButton << true;
    QTest::newRow("left at y 34.49") << press << QPointF(500, 34.49) << Qt::LeftButton << true;
    QTest::newRow("left at y 34.5") << press << QPointF(500, 34.5) << Qt::LeftButton << false;
    QTest::newRow("left at y 35") << press << QPointF(500, 35) << Qt::LeftButton << false;
    QTest::newRow("left at y 300") << press << QPointF(500, 300) << Qt::LeftButton << false;
    QTest::newRow("left at x 0") << press << QPointF(0, 20) << Qt::LeftButton << true;
    QTest::newRow("left at x 953") << press << QPointF(953, 20) << Qt::LeftButton << true;
    QTest::newRow("right in the band") << press << QPointF(100, 10) << Qt::RightButton << false;
    QTest::newRow("middle in the band") << press << QPointF(100, 10) << Qt::MiddleButton << false;
    QTest::newRow("left double click in the band")
        << QEvent::MouseButtonDblClick << QPointF(100, 10) << Qt::LeftButton << true;
}

// Window frame at (400, 290): a drag keeps the grab point, so a move of the pointer by
// (150, 120) moves the window by as much. The events come as on Windows, whose frame puts the
// client area 8 pixels right of and 31 below the frame's corner: without a window manager there is
// no frame, and a grab point taken from the client area would look right.
void tst_MainWindow::dragBand()
{
    QFETCH(QEvent::Type, type);
    QFETCH(QPointF, press);
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, drags);

    auto window = shownWindow();
    QVERIFY(window);
    QTRY_COMPARE(window->pos(), QPoint(400, 290));
    QWidget *central = window->centralWidget();

    const QPointF client = QPointF(400, 290) + QPointF(8, 31);
    const QPointF global = press + client;
    sendMouse(central, type, press, global, button, button);
    const QPointF to = global + QPointF(150, 120);
    sendMouse(central, QEvent::MouseMove, to - client, to, Qt::NoButton, button);

    const QPoint expected = drags ? QPoint(550, 410) : QPoint(400, 290);
    QTRY_COMPARE(window->pos(), expected);
    sendMouse(central, QEvent::MouseButtonRelease, to - client, to, button, Qt::NoButton);
}

void tst_MainWindow::dragMovesWhileAnyButtonIsHeld()
{
    auto window = shownWindow();
    QVERIFY(window);
    QTRY_COMPARE(window->pos(), QPoint(400, 290));
    QWidget *central = window->centralWidget();

    sendMouse(central, QEvent::MouseButtonPress, {100, 10}, {500, 300}, Qt::LeftButton,
              Qt::LeftButton);
    // Without mouse tracking no move comes without a button; one that does changes nothing.
    sendMouse(central, QEvent::MouseMove, {110, 10}, {510, 300}, Qt::NoButton, Qt::NoButton);
    QCOMPARE(window->pos(), QPoint(400, 290));
    sendMouse(central, QEvent::MouseMove, {150, 50}, {550, 340}, Qt::NoButton, Qt::MiddleButton);
    QTRY_COMPARE(window->pos(), QPoint(450, 330));
}

// A second button changes nothing while it is held; its release ends the drag.
void tst_MainWindow::anyReleaseEndsTheDrag()
{
    auto window = shownWindow();
    QVERIFY(window);
    QTRY_COMPARE(window->pos(), QPoint(400, 290));
    QWidget *central = window->centralWidget();
    const Qt::MouseButtons both = Qt::LeftButton | Qt::RightButton;

    sendMouse(central, QEvent::MouseButtonPress, {100, 10}, {500, 300}, Qt::LeftButton,
              Qt::LeftButton);
    sendMouse(central, QEvent::MouseButtonPress, {100, 10}, {500, 300}, Qt::RightButton, both);
    sendMouse(central, QEvent::MouseMove, {100, 10}, {600, 400}, Qt::NoButton, both);
    QTRY_COMPARE(window->pos(), QPoint(500, 390));

    sendMouse(central, QEvent::MouseButtonRelease, {100, 10}, {600, 400}, Qt::RightButton,
              Qt::LeftButton);
    sendMouse(central, QEvent::MouseMove, {100, 10}, {700, 500}, Qt::NoButton, Qt::LeftButton);
    QCoreApplication::processEvents();
    QCOMPARE(window->pos(), QPoint(500, 390));
}

KORVALIS_TEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
