// Stand-in for a model's tuning application, so that the launcher has something of its own
// to deploy and start. Built once per model; KORVALIS_STANDIN_MODEL names the model.

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#ifndef KORVALIS_STANDIN_MODEL
#error "KORVALIS_STANDIN_MODEL must name the model"
#endif

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString model = QStringLiteral(KORVALIS_STANDIN_MODEL);
    const QStringList args = QCoreApplication::arguments();
    const QString givenPath = args.size() > 1 ? QDir::toNativeSeparators(args.at(1)) : QString();

    QWidget window;
    window.setWindowTitle(model);
    auto *layout = new QVBoxLayout(&window);

    auto *name = new QLabel(model, &window);
    QFont nameFont = name->font();
    nameFont.setPointSize(nameFont.pointSize() * 2);
    nameFont.setBold(true);
    name->setFont(nameFont);
    layout->addWidget(name);

    layout->addWidget(
        new QLabel(QStringLiteral("Stand-in tuning application, started as:"), &window));
    auto *path
        = new QLabel(givenPath.isEmpty() ? QStringLiteral("(no path given)") : givenPath, &window);
    path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(path);

    window.setMinimumWidth(360);
    window.show();
    return app.exec();
}
