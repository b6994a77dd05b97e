#include "platform/sound_synth.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>

namespace dvl {

namespace {

constexpr double RATE = SOUND_SAMPLE_RATE;
constexpr double PI = 3.14159265358979323846;

// One overtone of a timbre: its frequency as a multiple of the note's, its weight, and how much
// faster than the note it dies away (bells and mallets lose their high partials first).
struct Partial {
    double ratio;
    double gain;
    double decay_speed;
};

// The timbres are tables of static storage below; a note only points at one.
using Timbre = std::initializer_list<Partial>;

constexpr Timbre PURE{{1.0, 1.0, 1.0}};
// A small bell: inharmonic partials that ring briefly over the fundamental.
constexpr Timbre BELL{{1.0, 1.0, 1.0}, {2.76, 0.45, 2.2}, {5.40, 0.22, 3.5}, {8.93, 0.10, 5.0}};
// A wooden bar: a strong fundamental and a quick knock above it.
constexpr Timbre MALLET{{1.0, 1.0, 1.0}, {3.99, 0.35, 4.0}, {10.1, 0.08, 8.0}};
// Round and dark, close to a soft triangle.
constexpr Timbre SOFT{{1.0, 1.0, 1.0}, {3.0, 0.11, 1.6}, {5.0, 0.04, 2.2}};
// A small horn for the fanfare: the first few harmonics.
constexpr Timbre HORN{{1.0, 1.0, 1.0}, {2.0, 0.5, 1.3}, {3.0, 0.28, 1.6}, {4.0, 0.14, 2.0}};

struct Note {
    double start;      // seconds from the cue's start
    double length;     // seconds, the last few milliseconds fading out
    double frequency;  // Hz at the start
    double glide_to;   // Hz at the end (0 keeps the pitch)
    double gain;
    double attack;  // seconds of the rise
    double decay;   // seconds for the level to fall to 1/e
    Timbre timbre;
};

struct Noise {
    double start;
    double length;
    double gain;
    double decay;
    double lowpass_hz;  // the noise is a band: above the high pass, below the low pass
    double highpass_hz;
};

struct Recipe {
    double seconds;
    double peak_db;  // the level of the cue's loudest sample, in dB below full scale
    std::vector<Note> notes;
    std::vector<Noise> noises = {};
};

// Pitches of the equal-tempered scale.
constexpr double A3 = 220.00, GS3 = 207.65, AS3 = 233.08, C4 = 261.63, D4 = 293.66, DS4 = 311.13,
                 E4 = 329.63, G4 = 392.00, C5 = 523.25, E5 = 659.26, G5 = 783.99, B5 = 987.77,
                 C6 = 1046.50, D6 = 1174.66, E6 = 1318.51, G6 = 1567.98, C7 = 2093.00, E7 = 2637.02;

Recipe recipe(SoundCue cue) {
    switch (cue) {
        case SoundCue::TILL:
            // The drawer's rattle and two bright bells: ka-ching.
            return {0.80,
                    -1.0,
                    {{0.025, 0.25, B5, 0, 0.55, 0.002, 0.09, BELL},
                     {0.090, 0.70, E6, 0, 0.80, 0.002, 0.26, BELL},
                     {0.090, 0.70, E5, 0, 0.18, 0.004, 0.20, PURE}},
                    {{0.0, 0.06, 0.35, 0.018, 9000, 2500}}};
        case SoundCue::TILL_LOSS:
            // Three falling notes of a minor chord, warm and low.
            return {0.75,
                    -1.5,
                    {{0.00, 0.22, G4, 0, 0.6, 0.008, 0.14, SOFT},
                     {0.15, 0.22, DS4, 0, 0.6, 0.008, 0.14, SOFT},
                     {0.30, 0.45, C4, 0, 0.75, 0.010, 0.22, SOFT}}};
        case SoundCue::DELIVERY:
            // A box set down and a rising major arpeggio on wood.
            return {0.60,
                    -1.0,
                    {{0.00, 0.10, 110.0, 70.0, 0.6, 0.003, 0.035, PURE},
                     {0.02, 0.20, C5, 0, 0.6, 0.002, 0.10, MALLET},
                     {0.11, 0.20, E5, 0, 0.6, 0.002, 0.10, MALLET},
                     {0.20, 0.40, G5, 0, 0.7, 0.002, 0.16, MALLET}}};
        case SoundCue::DELIVERY_LOST:
            // One knock, then a tone that sags like a tyre going flat.
            return {0.70,
                    -1.5,
                    {{0.00, 0.15, G4, 0, 0.7, 0.002, 0.07, MALLET},
                     {0.13, 0.55, D4, A3, 0.6, 0.030, 0.25, SOFT}}};
        case SoundCue::EVENT:
            // A sparkle of high notes over a soft chord that swells in.
            return {0.75,
                    -1.0,
                    {{0.00, 0.18, E6, 0, 0.35, 0.002, 0.07, PURE},
                     {0.06, 0.18, G6, 0, 0.35, 0.002, 0.07, PURE},
                     {0.12, 0.18, C7, 0, 0.35, 0.002, 0.07, PURE},
                     {0.18, 0.40, E7, 0, 0.30, 0.002, 0.14, PURE},
                     {0.00, 0.75, C5, 0, 0.35, 0.120, 0.30, SOFT},
                     {0.00, 0.75, G5, 0, 0.25, 0.120, 0.30, SOFT}}};
        case SoundCue::EVENT_BAD:
            // Two low dissonant hits, the second a step lower: dun-dun.
            return {0.85,
                    -1.5,
                    {{0.00, 0.22, A3, 0, 0.5, 0.012, 0.12, HORN},
                     {0.00, 0.22, DS4, 0, 0.4, 0.012, 0.12, HORN},
                     {0.24, 0.60, GS3, 0, 0.5, 0.012, 0.25, HORN},
                     {0.24, 0.60, D4, 0, 0.4, 0.012, 0.25, HORN}}};
        case SoundCue::LEVEL_UP:
            // A little fanfare: a rising arpeggio that lands on a held chord.
            return {0.95,
                    -1.0,
                    {{0.00, 0.12, C5, 0, 0.5, 0.010, 0.10, HORN},
                     {0.10, 0.12, E5, 0, 0.5, 0.010, 0.10, HORN},
                     {0.20, 0.12, G5, 0, 0.5, 0.010, 0.10, HORN},
                     {0.32, 0.63, C6, 0, 0.45, 0.015, 0.35, HORN},
                     {0.32, 0.63, G5, 0, 0.30, 0.015, 0.35, HORN},
                     {0.32, 0.63, E5, 0, 0.30, 0.015, 0.35, HORN},
                     {0.32, 0.50, C7, 0, 0.12, 0.004, 0.15, PURE}}};
        case SoundCue::GOAL:
            // Two bells a fifth apart, the second left to ring.
            return {0.80,
                    -1.0,
                    {{0.00, 0.20, G5, 0, 0.6, 0.002, 0.12, BELL},
                     {0.14, 0.66, D6, 0, 0.7, 0.002, 0.30, BELL},
                     {0.14, 0.66, G4, 0, 0.25, 0.020, 0.30, SOFT}}};
        case SoundCue::REFUSAL:
            // A soft, low "uh-uh", quieter than the others.
            return {0.34,
                    -6.0,
                    {{0.00, 0.12, AS3, 0, 0.7, 0.008, 0.06, SOFT},
                     {0.15, 0.19, AS3, 200.0, 0.7, 0.008, 0.08, SOFT}}};
        case SoundCue::TAP:
            // A short, light tick.
            return {0.06,
                    -9.0,
                    {{0.00, 0.06, 1400.0, 1100.0, 0.8, 0.001, 0.012, PURE}},
                    {{0.0, 0.012, 0.25, 0.003, 12000, 3000}}};
    }
    return {0.1, -1.0, {}};
}

// Adds one note: each partial is a phasor turned a step per sample, so a note costs a few
// multiplications a sample and no call to sin; the partials turn side by side, which lets the
// processor work on all of them at once. A glide recomputes the steps every block.
void add_note(std::vector<double>& out, const Note& note) {
    const auto first = static_cast<std::size_t>(note.start * RATE);
    if (first >= out.size()) return;
    const std::size_t count =
        std::min(out.size() - first, static_cast<std::size_t>(note.length * RATE));
    const double rise = 1.0 / std::max(1.0, note.attack * RATE);
    const std::size_t release =
        std::min<std::size_t>(count, static_cast<std::size_t>(0.008 * RATE));
    const double glide_to = note.glide_to > 0 ? note.glide_to : note.frequency;
    constexpr std::size_t MAX_PARTIALS = 4;
    constexpr std::size_t BLOCK = 64;
    // Single precision is plenty for a phasor set straight every block, and turns four
    // partials in one step of the vector unit.
    double ratio[MAX_PARTIALS] = {};
    float level[MAX_PARTIALS] = {}, fall[MAX_PARTIALS] = {};
    float cosine[MAX_PARTIALS] = {}, sine[MAX_PARTIALS] = {};
    float step_cos[MAX_PARTIALS] = {}, step_sin[MAX_PARTIALS] = {};
    std::size_t partials = 0;
    for (const Partial& partial : note.timbre) {
        // Partials near the top of the band would fold back as harsh tones.
        if (partials == MAX_PARTIALS ||
            std::max(note.frequency, glide_to) * partial.ratio >= RATE * 0.45) {
            continue;
        }
        ratio[partials] = partial.ratio;
        level[partials] = static_cast<float>(note.gain * partial.gain);
        fall[partials] = static_cast<float>(std::exp(-partial.decay_speed / (note.decay * RATE)));
        cosine[partials] = 1.0f;  // the phase starts at zero, and so does the sound
        ++partials;
    }
    for (std::size_t block = 0; block < count; block += BLOCK) {
        // A note that has died below a hundred-thousandth of its level ends there: what it
        // would still add is under the last bit of the 16-bit sample.
        if (*std::max_element(level, level + MAX_PARTIALS) < 1e-5f * note.gain) break;
        const double t = static_cast<double>(block) / static_cast<double>(count);
        const double hz = note.frequency * std::pow(glide_to / note.frequency, t);
        for (std::size_t p = 0; p < partials; ++p) {
            step_cos[p] = static_cast<float>(std::cos(2.0 * PI * hz * ratio[p] / RATE));
            step_sin[p] = static_cast<float>(std::sin(2.0 * PI * hz * ratio[p] / RATE));
            // Keeps the phasor on the unit circle against rounding.
            const float norm = 1.0f / std::sqrt(cosine[p] * cosine[p] + sine[p] * sine[p]);
            cosine[p] *= norm;
            sine[p] *= norm;
        }
        const std::size_t end = std::min(count, block + BLOCK);
        for (std::size_t i = block; i < end; ++i) {
            // Added in pairs, so that the partials do not wait on one another.
            const float sum = (level[0] * sine[0] + level[1] * sine[1]) +
                              (level[2] * sine[2] + level[3] * sine[3]);
#pragma GCC unroll 4
            for (std::size_t p = 0; p < MAX_PARTIALS; ++p) {
                const float next_cos = cosine[p] * step_cos[p] - sine[p] * step_sin[p];
                sine[p] = cosine[p] * step_sin[p] + sine[p] * step_cos[p];
                cosine[p] = next_cos;
                level[p] *= fall[p];
            }
            double shape = std::min(1.0, static_cast<double>(i) * rise);
            if (i + release > count) {
                const double left = static_cast<double>(count - i) / static_cast<double>(release);
                shape *= 0.5 - 0.5 * std::cos(PI * left);
            }
            out[first + i] += shape * sum;
        }
    }
}

// Adds a burst of noise, band-limited by two one-pole filters. The generator is the cue's own
// with a fixed seed, so a cue is the same every time and the game's draws are left alone.
void add_noise(std::vector<double>& out, const Noise& noise, std::uint32_t seed) {
    const auto first = static_cast<std::size_t>(noise.start * RATE);
    if (first >= out.size()) return;
    const std::size_t count =
        std::min(out.size() - first, static_cast<std::size_t>(noise.length * RATE));
    const double low = 1.0 - std::exp(-2.0 * PI * noise.lowpass_hz / RATE);
    const double high = 1.0 - std::exp(-2.0 * PI * noise.highpass_hz / RATE);
    const double fall = std::exp(-1.0 / (noise.decay * RATE));
    std::uint32_t state = seed;
    double smooth = 0.0, floor = 0.0, level = noise.gain;
    for (std::size_t i = 0; i < count; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        const double white = static_cast<double>(state) / 2147483648.0 - 1.0;
        smooth += low * (white - smooth);
        floor += high * (smooth - floor);
        const double left = static_cast<double>(count - i) / static_cast<double>(count);
        out[first + i] += level * (smooth - floor) * std::min(1.0, left * 4.0);
        level *= fall;
    }
}

}  // namespace

std::vector<std::int16_t> synthesise_cue(SoundCue cue) {
    const Recipe r = recipe(cue);
    std::vector<double> mix(static_cast<std::size_t>(r.seconds * RATE), 0.0);
    for (const Note& note : r.notes) add_note(mix, note);
    std::uint32_t seed = 0x9E3779B9u + static_cast<std::uint32_t>(cue);
    for (const Noise& noise : r.noises) add_noise(mix, noise, seed++);

    // No offset: what the partials and the noise leave is taken out before the edges are faded.
    double sum = 0.0;
    for (double x : mix) sum += x;
    const double mean = mix.empty() ? 0.0 : sum / static_cast<double>(mix.size());
    for (double& x : mix) x -= mean;
    // Both ends come to silence along a raised cosine: 2 ms in, 15 ms out.
    const std::size_t fade_in = std::min(mix.size(), static_cast<std::size_t>(0.002 * RATE));
    const std::size_t fade_out = std::min(mix.size(), static_cast<std::size_t>(0.015 * RATE));
    for (std::size_t i = 0; i < fade_in; ++i) {
        mix[i] *= 0.5 - 0.5 * std::cos(PI * static_cast<double>(i) / static_cast<double>(fade_in));
    }
    for (std::size_t i = 0; i < fade_out; ++i) {
        const double left = static_cast<double>(i) / static_cast<double>(fade_out);
        mix[mix.size() - 1 - i] *= 0.5 - 0.5 * std::cos(PI * left);
    }

    double peak = 0.0;
    for (double x : mix) peak = std::max(peak, std::abs(x));
    const double scale = peak > 0.0 ? std::pow(10.0, r.peak_db / 20.0) * 32767.0 / peak : 0.0;
    std::vector<std::int16_t> pcm(mix.size());
    for (std::size_t i = 0; i < mix.size(); ++i) {
        const double x = std::clamp(mix[i] * scale, -32767.0, 32767.0);
        pcm[i] = static_cast<std::int16_t>(x < 0.0 ? x - 0.5 : x + 0.5);  // to the nearest
    }
    return pcm;
}

SoundBank::SoundBank() {
    for (const SoundCueInfo& info : SOUND_CUES) {
        buffers_[static_cast<std::size_t>(info.cue)] = synthesise_cue(info.cue);
    }
}

}  // namespace dvl
