// dvorlavka-shots: renders one screen of the game to a PNG file, without a display.
#include <QApplication>
#include <QByteArray>
#include <QStringList>
#include <QtGlobal>
#include <cstdio>

#include "shots/shots.h"

int main(int argc, char** argv) {
    // Without a display of its own the tool draws offscreen; a platform named in the
    // environment is kept, so the same pictures can be checked on a real one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = QApplication::arguments();
    args.removeFirst();
    return dvl::shots::run(args);
}
