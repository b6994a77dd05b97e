// dvorlavka-shots: renders one screen of the game to a PNG file, without a display.
#include <QApplication>
#include <QByteArray>
#include <QStringList>
#include <QtGlobal>
#include <cstdio>

#include "shots/shots.h"
#include "ui/kit/font_set.h"

namespace {

QtMessageHandler qt_default = nullptr;

// The offscreen platform remarks on things a picture does not need (no runtime directory, no
// window manager to pass size hints to); everything else goes through as usual.
void quiet_platform(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg && (text.startsWith("QStandardPaths: XDG_RUNTIME_DIR not set") ||
                                 text.contains("does not support propagateSizeHints"))) {
        return;
    }
    qt_default(type, context, text);
}

}  // namespace

int main(int argc, char** argv) {
    // Without a display of its own the tool draws offscreen; a platform named in the
    // environment is kept, so the same pictures can be checked on a real one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qt_default = qInstallMessageHandler(quiet_platform);
    // The fonts the game's own start narrows to, so the pictures show what the player sees.
    dvl::ui::narrow_fonts_to_kit();
    QApplication app(argc, argv);
    QStringList args = QApplication::arguments();
    args.removeFirst();
    return dvl::shots::run(args);
}
