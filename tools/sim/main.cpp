// dvorlavka-sim: drives the game without an interface, from a script or by autoplay.
#include <exception>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "platform/log.h"
#include "sim/autoplay.h"
#include "sim/cli.h"
#include "sim/console.h"
#include "sim/session.h"

int main(int argc, char** argv) {
    using namespace dvl::sim;
    const ParsedOptions parsed = parse_options(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.options) {
        std::cerr << "dvorlavka-sim: " << parsed.error << "\nTry 'dvorlavka-sim --help'.\n";
        return 2;
    }
    const Options& o = *parsed.options;
    if (o.mode == Options::Mode::HELP) {
        std::cout << usage();
        return 0;
    }

    // Standard output carries only answers; the log goes to standard error or nowhere.
    dvl::NullLog quiet;
    dvl::StderrLog loud;
    // The cast gives both branches the common type Log&. Both logs are declared before the
    // session, so they are destroyed after it and the reference it was given stays good.
    dvl::Log& log = o.log ? static_cast<dvl::Log&>(loud) : quiet;

    if (o.mode == Options::Mode::AUTOPLAY) {
        autoplay(o.days, o.seed, o.csv ? AutoplayFormat::CSV : AutoplayFormat::JSON, std::cout,
                 log);
        return 0;
    }

    // The script is opened before the session is built, so an unreadable file ends the run with
    // status 1 before any session set-up.
    std::ifstream file;
    if (!o.script.empty()) {
        file.open(o.script);
        if (!file) {
            std::cerr << "dvorlavka-sim: cannot read the script \"" << o.script << "\"\n";
            return 1;
        }
    }
    // The optional lets the constructor run inside the try block while the session itself lives on
    // for the console, which keeps a reference to it.
    std::optional<Session> session;
    try {
        session.emplace(log, o.seed, o.data_dir);
    } catch (const std::exception& e) {
        std::cerr << "dvorlavka-sim: " << e.what() << "\n";
        return 1;
    }
    Console console(*session);
    console.run(o.script.empty() ? std::cin : file, std::cout);
    // Refused commands do not change the exit status; they show only in their answers.
    return 0;
}
