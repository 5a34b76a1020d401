#include "modalboxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QMessageBox>

ModalBoxes::ModalBoxes(std::function<bool()> closeWhen, int giveUpMs)
    : closeWhen(std::move(closeWhen)), giveUpMs(giveUpMs)
{
    connect(&timer, &QTimer::timeout, this, &ModalBoxes::poll);
    timer.start(10);
}

int ModalBoxes::openCount() const
{
    int count = 0;
    for (const QPointer<QMessageBox> &box : open) {
        if (box && box->isVisible())
            ++count;
    }
    return count;
}

void ModalBoxes::poll()
{
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box || !box->isVisible())
        return;
    int index = open.indexOf(box);
    if (index < 0) {
        boxes.append({box->windowTitle(), box->text(), closeWhen && closeWhen()});
        open.append(box);
        openedAt.append(QDateTime::currentMSecsSinceEpoch());
        index = open.size() - 1;
    }
    const bool overdue = QDateTime::currentMSecsSinceEpoch() - openedAt.at(index) > giveUpMs;
    if (!overdue && closeWhen && !closeWhen())
        return;
    if (overdue)
        ++forced;
    const QList<QAbstractButton *> buttons = box->buttons();
    if (!buttons.isEmpty())
        buttons.first()->click();
    else
        box->reject();
}
