#pragma once

#include <QList>

class MainWindow;
class myPushButton;

namespace Bench {

// The window's model buttons, found as a user would: the picture buttons on the window itself
// in the row at y 510, from left to right.
QList<myPushButton *> modelButtons(MainWindow &window);

} // namespace Bench
