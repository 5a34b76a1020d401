#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>

class QMessageBox;

// Watches for modal message boxes from inside their own event loops, as a user would see them,
// and closes each through its button once closeWhen holds (at once when none is given). A box
// still open after giveUpMs is closed all the same and counted as forced, so no test hangs.
class ModalBoxes : public QObject
{
public:
    struct Box
    {
        QString title;
        QString text;
        bool closeWhenHeldAtOpen;
    };

    explicit ModalBoxes(std::function<bool()> closeWhen = {}, int giveUpMs = 20000);

    QList<Box> seen() const { return boxes; }
    int openCount() const;
    int forcedCount() const { return forced; }

private:
    void poll();

    QTimer timer;
    std::function<bool()> closeWhen;
    int giveUpMs;
    QList<Box> boxes;
    QList<QPointer<QMessageBox>> open;
    QList<qint64> openedAt;
    int forced = 0;
};
