#pragma once

// What the monkey does to the application, as a list fixed by its seed: each event is a kind and
// three random numbers that the run reads against whatever is on the screen when the event comes
// (the n-th visible target, a point in the window, a distance). The same seed and count always
// give the same list, so any subset of it can be played again by its indices.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace dvl::monkey {

enum class Kind : uint8_t {
    TAP_TARGET,  // a button, a painted action, a field or the store's view on the top layer
    TAP_POINT,   // anywhere in the window
    DRAG,        // a finger or a mouse dragged across (the touch scroll)
    WHEEL,       // a wheel turn where the pointer is
    BACK,        // Escape or the phone's back key
    KEY,         // focus and activation keys
    TYPE,        // text into the field that has the focus
    WAIT,        // a short pause in which the event loop runs
    LONG_WAIT,   // long enough for the splash, an advert's stub or the report's delay to pass
    THEME,       // the other theme, chosen as the settings choose it
    RESIZE,      // the window between its minimum and 1200 x 1600
    RESTART,     // the application closed and started again on the same data directory
};

struct Event {
    Kind kind = Kind::WAIT;
    uint32_t a = 0;
    uint32_t b = 0;
    uint32_t c = 0;
};

inline const char* kind_name(Kind k) {
    switch (k) {
        case Kind::TAP_TARGET:
            return "tap-target";
        case Kind::TAP_POINT:
            return "tap-point";
        case Kind::DRAG:
            return "drag";
        case Kind::WHEEL:
            return "wheel";
        case Kind::BACK:
            return "back";
        case Kind::KEY:
            return "key";
        case Kind::TYPE:
            return "type";
        case Kind::WAIT:
            return "wait";
        case Kind::LONG_WAIT:
            return "long-wait";
        case Kind::THEME:
            return "theme";
        case Kind::RESIZE:
            return "resize";
        case Kind::RESTART:
            return "restart";
    }
    return "?";
}

// The share of each kind, in thousandths. Taps on real targets dominate, so that the monkey
// gets past the menu and into every tab, sheet and confirmation rather than poking at the
// backdrop; restarts and long waits are rare because each costs real time.
struct Weight {
    Kind kind;
    int per_mille;
};
inline constexpr Weight WEIGHTS[] = {
    {Kind::TAP_TARGET, 470}, {Kind::TAP_POINT, 70}, {Kind::DRAG, 90},   {Kind::WHEEL, 60},
    {Kind::BACK, 60},        {Kind::KEY, 40},       {Kind::TYPE, 20},   {Kind::WAIT, 120},
    {Kind::LONG_WAIT, 4},    {Kind::THEME, 20},     {Kind::RESIZE, 36}, {Kind::RESTART, 10},
};

inline std::vector<Event> make_events(uint64_t seed, int count) {
    int total = 0;
    for (const Weight& w : WEIGHTS) total += w.per_mille;
    std::mt19937 rng(static_cast<std::mt19937::result_type>(seed ^ (seed >> 32)));
    std::vector<Event> events;
    events.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        int roll = static_cast<int>(rng() % static_cast<uint32_t>(total));
        Event e;
        for (const Weight& w : WEIGHTS) {
            if (roll < w.per_mille) {
                e.kind = w.kind;
                break;
            }
            roll -= w.per_mille;
        }
        e.a = rng();
        e.b = rng();
        e.c = rng();
        events.push_back(e);
    }
    return events;
}

inline std::string describe(const Event& e) {
    return std::string(kind_name(e.kind)) + " " + std::to_string(e.a) + " " + std::to_string(e.b) +
           " " + std::to_string(e.c);
}

}  // namespace dvl::monkey
