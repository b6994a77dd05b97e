#pragma once

namespace dvl {

// The moments the game marks with a sound.
enum class SoundCue {
    // The till at the end of a day, as the report comes.
    TILL,
    // Goods that arrived during the day.
    DELIVERY,
    // A random event that begins.
    EVENT,
};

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
