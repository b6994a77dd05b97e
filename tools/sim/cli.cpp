/*
 * Turns the program's arguments into filled Options or into one sentence saying why they cannot be
 * used, and carries the help text. Parsing is a single pass from left to right that stores each
 * flag as it is met and stops at the first one it cannot accept; rules about which flags go
 * together are checked after the pass. A failure is returned rather than printed: empty `options`
 * mark it and `error` explains it, so the caller chooses where to print and how to exit.
 */
#include "sim/cli.h"

#include <fmt/format.h>

#include <charconv>
#include <string_view>
#include <system_error>

namespace dvl::sim {

namespace {

// Accepts the text only when from_chars uses up all of it. "12x" stops at the x, so ptr is not the
// end and the result is empty; " 12" and "+12" fail too, as from_chars skips no spaces and takes
// no plus sign. A number too large for T sets ec instead of wrapping.
template <class T>
std::optional<T> parse_number(std::string_view text) {
    T value{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

ParsedOptions fail(std::string reason) {
    return ParsedOptions{std::nullopt, std::move(reason)};
}

}  // namespace

// The result points at a string literal, so it stays valid for the whole run and is not to be
// freed. The default seed and the 15000-day limit are written out by hand: a change to Options or
// AUTOPLAY_MAX_DAYS has to be repeated in the text.
const char* usage() {
    return R"USAGE(dvorlavka-sim: the headless console of «Дворлавка».

Usage:
  dvorlavka-sim [--script FILE] [--seed N] [--data-dir DIR] [--log]
  dvorlavka-sim --autoplay DAYS [--seed N] [--csv] [--log]
  dvorlavka-sim --help

Script mode reads one JSON command per line from FILE (standard input without --script) and
answers each with one JSON object per line on standard output. Blank lines are skipped.
The session starts with a game of seed N (default 1). Its device has a clock and a timer that
move only when the script says so, no advertising SDK (adverts run on their timed stubs) and
the data directory DIR for the save files: without --data-dir, a fresh temporary directory
that is removed when the run ends (a directory named with --data-dir is made when missing and
always kept).

  {"cmd":"new_game","seed":42}          a new game; without "seed" one is taken from the clock
                                        -> {"ok":true}
  {"cmd":"call","service":S,"op":O,"args":[...]}
                                        runs an operation -> {"ok":true,"result":...}
      S: GameState, EconomyManager, InventoryManager, SupplierManager, StaffManager,
         CompetitorAI, SaveManager, AdManager, Econ or Catalog. Arguments go in order;
         trailing defaults may be left out. Records come back with their save-file keys, an
         ActionResult as {"ok","message",...extra}, pairs as [a,b], nothing as null. Order
         items are {"product_id":qty,...}; an event or competitor argument is a catalog id or
         a record. SaveManager.save_game takes a path inside DIR ("" = the main save).
  {"cmd":"get","field":"money"}         a GameState field by its save key -> {"ok":true,"value":...}
  {"cmd":"serialize"}                   the save object a save made now would write
                                        -> {"ok":true,"result":{"meta":{...},"game":{...}}}
  {"cmd":"deserialize","data":{...}}    loads a save object as loading the save file does
                                        (the interface settings file then applies)
                                        -> {"ok":true}, or {"ok":false,"error":reason}
  {"cmd":"flush"}                       runs the work deferred to the end of the frame, the
                                        day's autosave among it -> {"ok":true,"ran":N}
  {"cmd":"advance","seconds":S}         moves the clock on by S seconds (0 or more), fires the
                                        timers that come due and runs the end of the frame
                                        after each -> {"ok":true,"fired":N}
  {"cmd":"autoplay","days":D}          plays D days (0 to 15000) of the game as it stands with
                                        the strategy of --autoplay below, printing nothing
                                        -> {"ok":true,"played":N}
  {"cmd":"ops"}, {"cmd":"ops","service":S}
                                        the operations and their parameters
                                        -> {"ok":true,"result":{S:["S.op(a: text, ...)",...]}}

The end of the frame never runs by itself: a day opened with simulate_day is saved only at the
next "flush" (or an "advance" that fires a timer); what is still waiting when the input ends
is dropped.

Adverts end later. AdManager.show_rewarded [reason] and show_interstitial [force] answer
{"started":accepted,"request":n}; a stub rewarded video ends 1.4 s and a stub interstitial
2.0 s later, when "advance" lets that time pass. The answer to the command during which an
advert ended lists it:
  {"finished":[{"op":"show_rewarded","request":1,"reason":"double_revenue","success":true}],
   "fired":1,"ok":true}
  {"finished":[{"op":"show_interstitial","request":2,"shown":true}],"fired":1,"ok":true}
A refused request never ends. A successful video counts as watched; its bonus is the
script's to claim, with EconomyManager.apply_reward.

A line that cannot be carried out (bad JSON, not an object, an unknown command, service,
operation or field, wrong argument types or counts, unusable data) answers
{"ok":false,"error":"..."} and the session goes on. The exit status is 0 once the input has
ended.

Autoplay plays DAYS days (at most 15000) of a new game with a simple strategy: shelves kept
full, low stock reordered from the best offer, prices at base, staff hired, trained and rested,
research and branches bought when affordable, no rewards. It prints one JSON line per day
(day, money, revenue, profit, level, reputation, market_share, spoilage) and one summary line;
--csv prints the same as CSV with a header row and a last "summary" row of totals. It saves
nothing.

Options:
  --script FILE    read the commands from FILE
  --data-dir DIR   keep the script's save files in DIR
  --autoplay DAYS  play DAYS days and print the results
  --seed N         seed of the game (default 1)
  --csv            autoplay output as CSV
  --log            service log lines to standard error (never to standard output)
  -h, --help       this text

Exit status: 0 done, 1 the script file cannot be read or the data directory cannot be made,
2 a bad command line.
)USAGE";
}

// Expects the arguments without the program's name, which would be refused as an unknown option. A
// flag given twice keeps its last value, as each overwrites its field: "--seed 3 --seed 9" gives
// 9.
ParsedOptions parse_options(const std::vector<std::string>& args) {
    Options o;
    bool autoplay = false;
    bool have_script = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the flag's value and moves the loop's own `i` onto it, so the
        // loop does not read it again as a flag. For "--seed 7", `i` goes from 0 to 1 here and the
        // loop's step takes it to 2. The value is taken whatever it looks like, which is what lets
        // "--seed -5" through.
        auto value = [&](std::string_view flag) -> std::optional<std::string> {
            if (i + 1 >= args.size()) return std::nullopt;
            (void)flag;
            return args[++i];
        };
        // Help returns at once, before later arguments are read and before the checks on
        // combinations, so "--csv --help" still shows the text.
        if (a == "-h" || a == "--help") {
            o.mode = Options::Mode::HELP;
            return ParsedOptions{o, ""};
        } else if (a == "--script") {
            auto v = value(a);
            if (!v) return fail("--script needs a file name");
            o.script = *v;
            // Kept apart from o.script because an empty file name is accepted and means standard
            // input; the clash with --autoplay is noticed even then.
            have_script = true;
        } else if (a == "--autoplay") {
            auto v = value(a);
            if (!v) return fail("--autoplay needs a number of days");
            auto days = parse_number<int>(*v);
            // The empty result has to be tested first, since the comparisons read through it. Both
            // ends are allowed: 0 and 15000 pass, -1 and 15001 do not.
            if (!days || *days < 0 || *days > AUTOPLAY_MAX_DAYS) {
                return fail(
                    fmt::format("--autoplay needs a number of days from 0 to {}, got \"{}\"",
                                AUTOPLAY_MAX_DAYS, *v));
            }
            o.days = *days;
            // Zero days is a valid request, so o.days alone could not tell whether the flag was
            // given.
            autoplay = true;
        } else if (a == "--seed") {
            auto v = value(a);
            if (!v) return fail("--seed needs a number");
            auto seed = parse_number<int64_t>(*v);
            if (!seed) return fail(fmt::format("--seed needs a whole number, got \"{}\"", *v));
            o.seed = *seed;
        } else if (a == "--data-dir") {
            auto v = value(a);
            // An empty directory is refused because an empty data_dir already means "not given",
            // both to Options and to the check after the loop.
            if (!v || v->empty()) return fail("--data-dir needs a directory");
            o.data_dir = *v;
        } else if (a == "--csv") {
            o.csv = true;
        } else if (a == "--log") {
            o.log = true;
        } else {
            return fail(fmt::format("unknown option \"{}\"", a));
        }
    }
    // These checks wait for the whole line to be read, so "--csv --autoplay 5" is as good as
    // "--autoplay 5 --csv".
    if (autoplay && have_script) return fail("--script and --autoplay cannot be used together");
    if (o.csv && !autoplay) return fail("--csv only applies to --autoplay");
    if (autoplay && !o.data_dir.empty()) return fail("--data-dir does not apply to --autoplay");
    o.mode = autoplay ? Options::Mode::AUTOPLAY : Options::Mode::SCRIPT;
    return ParsedOptions{o, ""};
}

}  // namespace dvl::sim
