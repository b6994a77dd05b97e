// dvl_monkey: random taps, drags, wheel turns, keys, theme switches, resizes and restarts on the
// whole application, from a seed. Each seed's run is a child process of its own (so a crash or a
// sanitizer report is caught like any other fault); a failing run is shrunk to the shortest list
// of its events that still fails the same way, replayed each time on a clean data directory, and
// printed with the command that plays it again.
//
//   dvl_monkey [--seeds 1,2,3] [--events N] [--keep 0,5,17] [--forgive 9] [--frame-ms X]
//   [--no-shrink]
//              [--summary] [--verbose]
#include <fmt/format.h>
#include <sys/wait.h>

#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "monkey_events.h"
#include "monkey_run.h"
#include "ui/kit/font_set.h"

namespace {

using dvl::monkey::Event;
using dvl::monkey::Fault;

// The Debug build with the sanitizers runs our code several times slower than the game a player
// gets; the release build holds a frame to the real 50 ms, the sanitized one to this multiple,
// which still catches a frame that is slow by design (a rebuild per scroll step, a layout loop).
#ifdef DVL_MONKEY_SANITIZED
constexpr double FRAME_FACTOR = 8.0;
#else
constexpr double FRAME_FACTOR = 1.0;
#endif
constexpr double FRAME_LIMIT_MS = 50.0;
constexpr std::size_t MAX_FORGIVEN = 3;

struct Options {
    std::vector<uint64_t> seeds{1};
    int events = 400;
    std::optional<std::vector<int>> keep;
    // Events whose slow frame did not come again on a replay; not failed on their frame.
    std::vector<int> forgiven;
    double frame_ms = FRAME_LIMIT_MS * FRAME_FACTOR;
    bool shrink = true;
    bool verbose = false;
    bool child = false;
    bool summary = false;
    // How many replays a shrink may spend before it prints the shortest list found so far.
    int shrink_budget = 400;
};

std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    while (from <= text.size()) {
        const std::size_t comma = text.find(',', from);
        const std::string part =
            text.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        if (!part.empty()) parts.push_back(part);
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    return parts;
}

// "3,7,10-20": indices and ranges.
std::vector<int> parse_indices(const std::string& text) {
    std::vector<int> out;
    for (const std::string& part : split(text)) {
        const std::size_t dash = part.find('-');
        if (dash == std::string::npos) {
            out.push_back(std::stoi(part));
        } else {
            const int lo = std::stoi(part.substr(0, dash));
            const int hi = std::stoi(part.substr(dash + 1));
            for (int i = lo; i <= hi; ++i) out.push_back(i);
        }
    }
    return out;
}

std::string format_indices(const std::vector<int>& idx) {
    std::string out;
    for (std::size_t i = 0; i < idx.size();) {
        std::size_t j = i;
        while (j + 1 < idx.size() && idx[j + 1] == idx[j] + 1) ++j;
        if (!out.empty()) out += ',';
        out += j > i + 1    ? fmt::format("{}-{}", idx[i], idx[j])
               : j == i + 1 ? fmt::format("{},{}", idx[i], idx[j])
                            : std::to_string(idx[i]);
        i = j + 1;
    }
    return out;
}

std::optional<Options> parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::invalid_argument(arg + " needs a value");
            return argv[++i];
        };
        if (arg == "--seeds") {
            o.seeds.clear();
            for (const std::string& s : split(value())) o.seeds.push_back(std::stoull(s));
        } else if (arg == "--events") {
            o.events = std::stoi(value());
        } else if (arg == "--keep") {
            o.keep = parse_indices(value());
        } else if (arg == "--forgive") {
            o.forgiven = parse_indices(value());
        } else if (arg == "--frame-ms") {
            o.frame_ms = std::stod(value());
        } else if (arg == "--no-shrink") {
            o.shrink = false;
        } else if (arg == "--shrink-budget") {
            o.shrink_budget = std::stoi(value());
        } else if (arg == "--verbose") {
            o.verbose = true;
        } else if (arg == "--summary") {
            o.summary = true;
        } else if (arg == "--child") {
            o.child = true;
        } else {
            std::fprintf(stderr, "dvl_monkey: unknown argument %s\n", arg.c_str());
            return std::nullopt;
        }
    }
    return o;
}

std::vector<int> all_indices(int count) {
    std::vector<int> idx(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) idx[static_cast<std::size_t>(i)] = i;
    return idx;
}

// --- The child: one run in this process ---

int run_child(int argc, char** argv, const Options& o) {
    // As the game's main sets them up before its window.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    dvl::ui::narrow_fonts_to_kit();
    dvl::monkey::TimedApplication app(argc, argv);
    QApplication::setOrganizationName("Dvorlavka");
    QApplication::setApplicationName("dvorlavka-monkey");

    const std::vector<Event> events = dvl::monkey::make_events(o.seeds.front(), o.events);
    dvl::monkey::RunOptions run;
    run.seed = o.seeds.front();
    run.keep = o.keep ? *o.keep : all_indices(o.events);
    run.frame_limit_ms = o.frame_ms;
    run.forgiven = o.forgiven;
    run.verbose = o.verbose;
    run.summary = o.summary;
    const std::optional<Fault> fault = dvl::monkey::run_monkey(app, events, run);
    if (!fault) return 0;
    // One line the parent reads: the kind, the event and what was seen.
    std::printf("MONKEY-FAULT\t%s\t%d\t%s\n", fault->kind.c_str(), fault->event,
                fault->detail.c_str());
    std::fflush(stdout);
    return 3;
}

// --- The parent: children, their faults, the shrink ---

struct Outcome {
    bool failed = false;
    std::string kind;
    std::string detail;
    int event = -1;
    std::string tail;  // the last lines the child wrote, for a crash's report
};

std::string self_path() {
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "dvl_monkey";
    buf[n] = '\0';
    return buf;
}

Outcome run_in_child(const Options& o, uint64_t seed, const std::vector<int>* keep, bool echo,
                     const std::vector<int>& forgiven = {}) {
    std::string command = fmt::format("'{}' --child --seeds {} --events {} --frame-ms {}",
                                      self_path(), seed, o.events, o.frame_ms);
    if (keep) command += " --keep '" + format_indices(*keep) + "'";
    if (!forgiven.empty()) command += " --forgive '" + format_indices(forgiven) + "'";
    if (o.verbose) command += " --verbose";
    // The first run of a seed says what it reached; the replays of a shrink need not.
    if (echo) command += " --summary";
    command += " 2>&1";
    Outcome out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        out.failed = true;
        out.kind = "crash";
        out.detail = "the run could not be started";
        return out;
    }
    std::vector<std::string> tail;
    char line[8192];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string text = line;
        if (echo) std::fputs(line, stdout);
        if (text.rfind("MONKEY-FAULT\t", 0) == 0) {
            text.pop_back();
            const std::vector<std::string> cut = [&] {
                std::vector<std::string> f;
                std::size_t from = 0;
                for (int k = 0; k < 3; ++k) {
                    const std::size_t tab = text.find('\t', from);
                    f.push_back(text.substr(from, tab - from));
                    from = tab + 1;
                }
                f.push_back(text.substr(from));
                return f;
            }();
            out.kind = cut[1];
            out.event = std::stoi(cut[2]);
            out.detail = cut[3];
        }
        tail.push_back(text);
        if (tail.size() > 60) tail.erase(tail.begin());
    }
    const int status = pclose(pipe);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return out;
    out.failed = true;
    if (out.kind.empty()) {
        out.kind = "crash";
        out.detail = WIFSIGNALED(status) ? fmt::format("killed by signal {}", WTERMSIG(status))
                                         : fmt::format(
                                               "exit code {} (a sanitizer report or a "
                                               "crash; see its output)",
                                               WEXITSTATUS(status));
    }
    for (const std::string& t : tail) out.tail += t;
    return out;
}

// The same fault: of the same kind and, for a warning or a broken rule, the same words (numbers
// aside); a slow frame or a crash is the same whatever it says.
std::string signature(const Outcome& r) {
    if (r.kind == "frame" || r.kind == "crash") return r.kind;
    std::string words;
    for (char c : r.detail)
        if (!(c >= '0' && c <= '9')) words += c;
    return r.kind + ":" + words;
}

// Delta debugging (ddmin): the shortest subset found that still fails with the same signature.
std::vector<int> shrink(const Options& o, uint64_t seed, std::vector<int> failing,
                        const std::string& want, const std::vector<int>& forgiven, int& replays) {
    auto fails = [&](const std::vector<int>& subset) {
        ++replays;
        const Outcome r = run_in_child(o, seed, &subset, false, forgiven);
        return r.failed && signature(r) == want;
    };
    std::size_t n = 2;
    while (failing.size() >= 2 && replays < o.shrink_budget) {
        const std::size_t chunk = (failing.size() + n - 1) / n;
        bool reduced = false;
        for (std::size_t start = 0; start < failing.size() && replays < o.shrink_budget;
             start += chunk) {
            const auto lo = failing.begin() + static_cast<std::ptrdiff_t>(start);
            const auto hi = failing.begin() +
                            static_cast<std::ptrdiff_t>(std::min(failing.size(), start + chunk));
            std::vector<int> part(lo, hi);
            std::vector<int> rest(failing.begin(), lo);
            rest.insert(rest.end(), hi, failing.end());
            if (n > 2 && fails(part)) {
                failing = part;
                n = 2;
                reduced = true;
                break;
            }
            if (!rest.empty() && fails(rest)) {
                failing = rest;
                n = std::max<std::size_t>(n - 1, 2);
                reduced = true;
                break;
            }
        }
        if (!reduced) {
            if (n >= failing.size()) break;
            n = std::min(failing.size(), n * 2);
        }
        std::fprintf(stderr, "monkey: shrinking seed %llu: %zu events (%d replays)\n",
                     static_cast<unsigned long long>(seed), failing.size(), replays);
    }
    return failing;
}

int run_parent(const Options& o) {
    int failures = 0;
    const auto began = std::chrono::steady_clock::now();
    for (const uint64_t seed : o.seeds) {
        const auto t0 = std::chrono::steady_clock::now();
        const std::vector<int> keep = o.keep ? *o.keep : all_indices(o.events);
        std::vector<int> forgiven;
        Outcome first = run_in_child(o, seed, o.keep ? &keep : nullptr, true);
        // A frame is timed on the wall clock, which a busy machine (a build beside the run, a
        // disk flushing for someone else) stretches now and then. A slow frame of ours comes
        // again when the same events are played again; one that does not is told and then
        // forgiven, the run played again whole, a few times at most.
        while (first.failed && first.kind == "frame" && forgiven.size() < MAX_FORGIVEN) {
            std::vector<int> upto = keep;
            upto.erase(
                std::remove_if(upto.begin(), upto.end(), [&](int i) { return i > first.event; }),
                upto.end());
            const Outcome again = run_in_child(o, seed, &upto, false, forgiven);
            if (again.failed && again.kind == "frame") break;
            std::printf(
                "monkey: seed %llu: %s at event %d did not come again when played "
                "again: forgiven, the run played again\n",
                static_cast<unsigned long long>(seed), first.detail.c_str(), first.event);
            forgiven.push_back(first.event);
            first = run_in_child(o, seed, o.keep ? &keep : nullptr, true, forgiven);
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!first.failed) {
            std::printf("monkey: seed %llu: %zu events clean in %.0f s\n",
                        static_cast<unsigned long long>(seed), keep.size(), seconds);
            std::fflush(stdout);
            continue;
        }
        ++failures;
        std::printf("monkey: seed %llu FAILED after %.0f s: %s at event %d: %s\n",
                    static_cast<unsigned long long>(seed), seconds, first.kind.c_str(), first.event,
                    first.detail.c_str());
        if (first.kind == "crash") std::printf("%s", first.tail.c_str());
        std::fflush(stdout);
        std::vector<int> kept = keep;
        if (first.event >= 0) {
            // Nothing after the event that failed was played.
            kept.erase(
                std::remove_if(kept.begin(), kept.end(), [&](int i) { return i > first.event; }),
                kept.end());
        }
        int replays = 0;
        if (o.shrink) kept = shrink(o, seed, kept, signature(first), forgiven, replays);
        const std::vector<Event> events = dvl::monkey::make_events(seed, o.events);
        const std::string forgive =
            forgiven.empty() ? std::string() : " --forgive " + format_indices(forgiven);
        std::printf(
            "monkey: seed %llu: %s list of %zu events (%d replays); play it again with\n"
            "  dvl_monkey --seeds %llu --events %d --keep %s%s\n",
            static_cast<unsigned long long>(seed), o.shrink ? "shortest failing" : "failing",
            kept.size(), replays, static_cast<unsigned long long>(seed), o.events,
            format_indices(kept).c_str(), forgive.c_str());
        for (int i : kept)
            std::printf("  #%d %s\n", i, describe(events[static_cast<std::size_t>(i)]).c_str());
        std::fflush(stdout);
    }
    const double total =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::printf("monkey: %zu seeds, %d events each, %d failed, %.0f s\n", o.seeds.size(), o.events,
                failures, total);
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<Options> o;
    try {
        o = parse(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "dvl_monkey: %s\n", e.what());
        return 2;
    }
    if (!o || o->seeds.empty() || o->events <= 0) return 2;
    if (o->child) return run_child(argc, argv, *o);
    return run_parent(*o);
}
