// A bare Qt Widgets window of the game's size, started the way the game starts its own: the
// yardstick for the game's cold start (bench/ui/first_frame.sh runs the two side by side).
#include <QApplication>
#include <QGuiApplication>
#include <QWidget>

#include "bench/ui/first_frame.h"

int main(int argc, char** argv) {
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QApplication app(argc, argv);
    QWidget window;
    window.resize(412, 915);
    window.show();
    dvl::bench::end_at_first_frame(window);
    return QApplication::exec();
}
