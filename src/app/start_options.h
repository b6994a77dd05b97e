#pragma once

#include <QObject>
#include <QString>

namespace dvl::app {

// What the command line asks of the game. Everything else is left to Qt, which reads its own
// options (-platform NAME, also spelled --platform) and ignores what it does not know.
struct StartOptions {
    // Prints the name and the version and stops, before anything needs a display.
    bool version = false;
    bool help = false;
    // Closes the game by itself once the splash has been painted and has given way to the
    // painted main menu: a start that a script can check on a machine without a player.
    bool quit_after_splash = false;
};

StartOptions read_start_options(int argc, const char* const* argv);
// The lines `--help` prints.
QString start_usage();

// Watches the paint events of the whole application and quits it once a painted splash has
// been followed by a painted main menu; says so on standard output first.
class QuitAfterSplash final : public QObject {
  public:
    explicit QuitAfterSplash(QObject* parent = nullptr);
    static constexpr const char* DONE_LINE = "dvorlavka: the splash and the main menu were shown";

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool splash_painted_ = false;
    bool done_ = false;
};

}  // namespace dvl::app
