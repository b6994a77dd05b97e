#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace dvl {

// The moments the game marks with a sound.
enum class SoundCue {
    // The till at the end of a day, as the report comes, when the day made a profit.
    TILL,
    // Goods that arrived during the day.
    DELIVERY,
    // A random event that begins, when it is a good one.
    EVENT,
    // The till at the end of a day that lost money.
    TILL_LOSS,
    // An order that was lost or held up on the way.
    DELIVERY_LOST,
    // A random event that begins, when it is a bad one.
    EVENT_BAD,
    LEVEL_UP,
    GOAL,
    // An action the game turned down; soft, since the player only tried.
    REFUSAL,
    // The light touch of a main button.
    TAP,
};

// A cue's name, as tools and files call it, and its moment in a few words.
struct SoundCueInfo {
    SoundCue cue;
    std::string_view name;
    std::string_view moment;
};

// Every cue, in the order of the enum.
inline constexpr std::array<SoundCueInfo, 10> SOUND_CUES{{
    {SoundCue::TILL, "till", "the till of a day with a profit"},
    {SoundCue::DELIVERY, "delivery", "a delivery arrives"},
    {SoundCue::EVENT, "event", "a good event begins"},
    {SoundCue::TILL_LOSS, "till_loss", "the till of a day with a loss"},
    {SoundCue::DELIVERY_LOST, "delivery_lost", "a delivery is lost or delayed"},
    {SoundCue::EVENT_BAD, "event_bad", "a bad event begins"},
    {SoundCue::LEVEL_UP, "level_up", "the store reaches a new level"},
    {SoundCue::GOAL, "goal", "a goal is reached"},
    {SoundCue::REFUSAL, "refusal", "an action is refused"},
    {SoundCue::TAP, "tap", "a main button is tapped"},
}};

constexpr bool _cues_in_enum_order() {
    for (std::size_t i = 0; i < SOUND_CUES.size(); ++i) {
        if (SOUND_CUES[i].cue != static_cast<SoundCue>(i)) return false;
    }
    return true;
}
static_assert(_cues_in_enum_order(), "SOUND_CUES lists the cues in the order of the enum");

constexpr const SoundCueInfo& sound_cue_info(SoundCue cue) {
    return SOUND_CUES[static_cast<std::size_t>(cue)];
}

// The cue of that name, or nothing for a name no cue has.
constexpr std::optional<SoundCue> sound_cue_named(std::string_view name) {
    for (const SoundCueInfo& info : SOUND_CUES) {
        if (info.name == name) return info.cue;
    }
    return std::nullopt;
}

// The device's sounds. The game asks for a cue at its moment, and only while the player has the
// sound on; what the cue sounds like is the device's business.
class Sound {
  public:
    virtual ~Sound() = default;
    virtual void play(SoundCue cue) = 0;
};

// A device without sounds of its own: every cue passes in silence.
class SilentSound final : public Sound {
  public:
    void play(SoundCue) override {}
};

// The one silent device, for a platform that names no sounds.
inline Sound& silent_sound() {
    static SilentSound silent;
    return silent;
}

}  // namespace dvl
