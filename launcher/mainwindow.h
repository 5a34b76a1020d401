#pragma once

#include <QList>
#include <QMainWindow>
#include <QPoint>
#include <QString>
#include <QStringList>

class QMouseEvent;
class QTimer;
class myPushButton;

namespace Ui {
class MainWindow;
}

// The model picker: one picture button per model. A click deploys that model's application and
// starts it, unless a model application runs already. The window is dragged by its top band.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

private slots:
    void on_QBtn_Close_clicked();
    void Slot_Btn_ok_clicked();
    void RefreshUI();
    void on_QBtn_mini_clicked();

private:
    // Runs 300 ms after a click, with the window's members as they are by then.
    struct LaunchStep
    {
        MainWindow *window;
        void operator()() const;
    };

    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

    void applyStyleSheet();
    static QString fileMd5(const QString &path);
    QString findRunningModel();

    Ui::MainWindow *ui;
    bool dragging;
    QPoint dragOffset;
    QTimer *waitTimer;
    QString currentModel;
    QString targetPath;
    QStringList modelList;
    QList<myPushButton *> modelButtons;
};
