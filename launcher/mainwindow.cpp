#include "launcher/mainwindow.h"

#include "i18n/setlanguage.h"
#include "launcher/deployment.h"
#include "launcher/filedigest.h"
#include "launcher/runningcheck.h"
#include "platform/platform.h"
#include "ui_mainwindow.h"
#include "widgets/mypushbutton.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProcess>
#include <QTimer>

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent), ui(new Ui::MainWindow), dragOffset(0, 0), waitTimer(nullptr)
{
    ui->setupUi(this);
    dragging = false;

    setWindowFlags(Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    Platform::fixWindowSize(this, size());
    setWindowTitle(QStringLiteral("Korvalis (V1.02)"));
    // The picture buttons hold the pixmap cache at 1 KB, so each rule that the style sheet builds
    // for the window decodes the background picture anew. Polished before its style sheet is set,
    // the window has its rules built while the style sheet polishes it, and not first for an early
    // style query and then all over again when it is shown.
    ensurePolished();
    applyStyleSheet();
    ui->label_waiting->hide();

    modelList << QStringLiteral("RK40") << QStringLiteral("RK50") << QStringLiteral("RK70");
    for (int i = 0; i < modelList.size(); ++i) {
        const QString &model = modelList.at(i);
        auto *button = new myPushButton(this);
        button->move(185 + 225 * i, 510);
        button->buttonData = QVariant(model);
        const QString normal = QStringLiteral(":/Images/") + model + QStringLiteral("_normal");
        button->setPictures(normal, QStringLiteral(":/Images/") + model + QStringLiteral("_focus"),
                            normal, QString(), QString(), QString());
        modelButtons.append(button);
        connect(button, SIGNAL(clicked()), this, SLOT(Slot_Btn_ok_clicked()));
    }

    ui->QBtn_mini->hide();
    ui->QBtn_Close->hide();

    connect(SetLanguage::instance(), &SetLanguage::LanguageChaned, this, &MainWindow::RefreshUI);

    waitTimer = new QTimer(this);
    connect(waitTimer, &QTimer::timeout, this, [this] {
        waitTimer->stop();
        ui->label_waiting->hide();
    });
}

MainWindow::~MainWindow()
{
    delete ui;
}

void MainWindow::applyStyleSheet()
{
    setStyleSheet(QStringLiteral("#MainWindow{background:url(:/Images/CH_Main) no-repeat;}"
                                 "*{font-family: 'Microsoft YaHei','Arial';}")
                  + QString(40, QLatin1Char(' '))
                  + QStringLiteral("QLabel#label_waiting{color:#f00;font-size:12px;}"));
}

void MainWindow::RefreshUI()
{
    applyStyleSheet();
}

void MainWindow::on_QBtn_Close_clicked()
{
    QCoreApplication::exit(0);
}

void MainWindow::on_QBtn_mini_clicked()
{
    showMinimized();
}

// The top band, up to row 34 after rounding, drags the window by the point where it was grabbed.
void MainWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || event->y() > 34)
        return;
    dragging = true;
    dragOffset = event->globalPos() - pos();
    event->accept();
}

void MainWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (!dragging || event->buttons() == Qt::NoButton)
        return;
    move(event->globalPos() - dragOffset);
    event->accept();
}

void MainWindow::mouseReleaseEvent(QMouseEvent *)
{
    dragging = false;
}

void MainWindow::Slot_Btn_ok_clicked()
{
    // Only a model button carries a model name; any other caller is ignored.
    auto *button = qobject_cast<myPushButton *>(sender());
    if (!button)
        return;

    ui->label_waiting->show();
    currentModel = button->buttonData.toString();

    const QString folder = deploymentFolder();
    ensureFolder(folder);
    targetPath = deployedPath(folder, currentModel);
    deployExecutable(heldExecutable(currentModel), targetPath, &MainWindow::fileMd5);

    QTimer::singleShot(300, Qt::PreciseTimer, this, LaunchStep{this});
}

QString MainWindow::fileMd5(const QString &path)
{
    return md5OfFile(path);
}

QString MainWindow::findRunningModel()
{
    return runningModel(modelList);
}

void MainWindow::LaunchStep::operator()() const
{
    window->waitTimer->start(3000);
    const QString running = window->findRunningModel();
    if (!running.isEmpty()) {
        QMessageBox::about(window, MainWindow::tr("提示"),
                           running + QLatin1Char(' ') + MainWindow::tr("已经运行！请关闭后再运行"));
    } else if (!QProcess::startDetached(window->targetPath, {window->targetPath})) {
        QMessageBox::about(window, MainWindow::tr("错误"),
                           window->currentModel + QLatin1Char(' ') + MainWindow::tr("运行失败"));
    }
    window->ui->label_waiting->hide();
}
