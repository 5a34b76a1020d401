#include "bench/modelbuttons.h"

#include "launcher/mainwindow.h"
#include "widgets/mypushbutton.h"

#include <algorithm>

namespace Bench {

QList<myPushButton *> modelButtons(MainWindow &window)
{
    QList<myPushButton *> result;
    for (myPushButton *button :
         window.findChildren<myPushButton *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (button->y() == 510)
            result.append(button);
    }
    std::sort(result.begin(), result.end(),
              [](const myPushButton *a, const myPushButton *b) { return a->x() < b->x(); });
    return result;
}

} // namespace Bench
