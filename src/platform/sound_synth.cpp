#include "platform/sound_synth.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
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

// The curve 0.5 - 0.5 cos(pi t) for t = 0, 1/n, 2/n ..., turned as a phasor rather than
// computed with cos at every step: the fades and releases of every note use it.
class RaisedCosine {
  public:
    explicit RaisedCosine(std::size_t n)
        : step_cos_(std::cos(PI / static_cast<double>(std::max<std::size_t>(1, n)))),
          step_sin_(std::sin(PI / static_cast<double>(std::max<std::size_t>(1, n)))) {}
    double next() {
        const double value = 0.5 - 0.5 * cos_;
        const double c = cos_ * step_cos_ - sin_ * step_sin_;
        sin_ = cos_ * step_sin_ + sin_ * step_cos_;
        cos_ = c;
        return value;
    }

  private:
    double step_cos_, step_sin_;
    double cos_ = 1.0, sin_ = 0.0;
};

// Four floats that the compiler turns together: the width of the vector unit that every x86-64
// and ARM64 processor has.
typedef float Four __attribute__((vector_size(4 * sizeof(float))));

// Adds one note. Each partial is a phasor turned a step per sample, so a note costs a few
// multiplications a sample and no call to sin. The phasor is kept as eight copies, eight
// samples apart in phase, that all turn by eight steps at once: no copy waits on another, so
// the processor works on all eight side by side. They are set straight from one phasor kept in
// double precision every block, which is also where a glide recomputes its steps.
void add_note(std::vector<double>& out, std::vector<float>& partials_sum, const Note& note) {
    const auto first = static_cast<std::size_t>(note.start * RATE);
    if (first >= out.size()) return;
    const std::size_t count =
        std::min(out.size() - first, static_cast<std::size_t>(note.length * RATE));
    const double rise = 1.0 / std::max(1.0, note.attack * RATE);
    const std::size_t release =
        std::min<std::size_t>(count, static_cast<std::size_t>(0.008 * RATE));
    const double glide_to = note.glide_to > 0 ? note.glide_to : note.frequency;
    const bool glides = glide_to != note.frequency;
    constexpr std::size_t LANES = 8;  // two vectors of four, to keep the unit busy
    constexpr std::size_t BLOCK = 64;
    static_assert(BLOCK % LANES == 0);
    // The partials' sum, padded to whole blocks so that the last one needs no special case.
    partials_sum.assign((count + BLOCK - 1) / BLOCK * BLOCK, 0.0f);
    std::size_t sounded = 0;  // where the last partial died away

    for (const Partial& partial : note.timbre) {
        // Partials near the top of the band would fold back as harsh tones.
        if (std::max(note.frequency, glide_to) * partial.ratio >= RATE * 0.45) continue;
        const double fall = std::exp(-partial.decay_speed / (note.decay * RATE));
        double level = note.gain * partial.gain;
        // The phase starts at zero, and so does the sound.
        double phase_cos = 1.0, phase_sin = 0.0;
        double power_cos[LANES + 1] = {}, power_sin[LANES + 1] = {};
        float fall_power[LANES] = {};
        for (std::size_t k = 0; k < LANES; ++k) {
            fall_power[k] = static_cast<float>(std::pow(fall, static_cast<double>(k)));
        }
        const auto fall_lanes = static_cast<float>(std::pow(fall, double{LANES}));
        const double fall_block = std::pow(fall, double{BLOCK});
        const auto set_steps = [&](double hz) {
            const double w = 2.0 * PI * hz * partial.ratio / RATE;
            power_cos[0] = 1.0;
            power_sin[0] = 0.0;
            power_cos[1] = std::cos(w);
            power_sin[1] = std::sin(w);
            for (std::size_t k = 2; k <= LANES; ++k) {
                power_cos[k] = power_cos[k - 1] * power_cos[1] - power_sin[k - 1] * power_sin[1];
                power_sin[k] = power_cos[k - 1] * power_sin[1] + power_sin[k - 1] * power_cos[1];
            }
        };
        if (!glides) set_steps(note.frequency);

        std::size_t block = 0;
        for (; block < count; block += BLOCK) {
            // A partial that has died below a hundred-thousandth of the note ends there: what
            // it would still add is under the last bit of the 16-bit sample.
            if (level < 1e-5 * note.gain) break;
            if (glides) {
                const double t = static_cast<double>(block) / static_cast<double>(count);
                set_steps(note.frequency * std::pow(glide_to / note.frequency, t));
            }
            float start_cos[LANES], start_sin[LANES], start_level[LANES];
            for (std::size_t k = 0; k < LANES; ++k) {
                start_cos[k] =
                    static_cast<float>(phase_cos * power_cos[k] - phase_sin * power_sin[k]);
                start_sin[k] =
                    static_cast<float>(phase_cos * power_sin[k] + phase_sin * power_cos[k]);
                start_level[k] = static_cast<float>(level) * fall_power[k];
            }
            Four cos_a, cos_b, sin_a, sin_b, level_a, level_b;
            std::memcpy(&cos_a, start_cos, sizeof cos_a);
            std::memcpy(&cos_b, start_cos + 4, sizeof cos_b);
            std::memcpy(&sin_a, start_sin, sizeof sin_a);
            std::memcpy(&sin_b, start_sin + 4, sizeof sin_b);
            std::memcpy(&level_a, start_level, sizeof level_a);
            std::memcpy(&level_b, start_level + 4, sizeof level_b);
            const auto turn_cos = static_cast<float>(power_cos[LANES]);
            const auto turn_sin = static_cast<float>(power_sin[LANES]);
            float* sum = partials_sum.data() + block;
            for (std::size_t j = 0; j < BLOCK; j += LANES) {
                Four here_a, here_b;
                std::memcpy(&here_a, sum + j, sizeof here_a);
                std::memcpy(&here_b, sum + j + 4, sizeof here_b);
                here_a += level_a * sin_a;
                here_b += level_b * sin_b;
                std::memcpy(sum + j, &here_a, sizeof here_a);
                std::memcpy(sum + j + 4, &here_b, sizeof here_b);
                const Four next_a = cos_a * turn_cos - sin_a * turn_sin;
                const Four next_b = cos_b * turn_cos - sin_b * turn_sin;
                sin_a = cos_a * turn_sin + sin_a * turn_cos;
                sin_b = cos_b * turn_sin + sin_b * turn_cos;
                cos_a = next_a;
                cos_b = next_b;
                level_a *= fall_lanes;
                level_b *= fall_lanes;
            }
            // The next block starts from the first copy, set back on the unit circle against
            // rounding.
            const double c0 = cos_a[0], s0 = sin_a[0];
            const double norm = 1.0 / std::sqrt(c0 * c0 + s0 * s0);
            phase_cos = c0 * norm;
            phase_sin = s0 * norm;
            level *= fall_block;
        }
        sounded = std::max(sounded, std::min(count, block));
    }

    // The note's shape over its partials: the rise, and a short fall at its end.
    const std::size_t release_start = count - release;
    const std::size_t held = std::min(sounded, release_start);
    const std::size_t attack_end = std::min(held, static_cast<std::size_t>(1.0 / rise) + 1);
    for (std::size_t i = 0; i < attack_end; ++i) {
        out[first + i] += std::min(1.0, static_cast<double>(i) * rise) * partials_sum[i];
    }
    for (std::size_t i = attack_end; i < held; ++i) out[first + i] += partials_sum[i];
    // From the end back, where the fall is zero, to the full level a release before it.
    RaisedCosine fall_off(release);
    fall_off.next();
    for (std::size_t i = count; i-- > release_start;) {
        const double shape = fall_off.next() * std::min(1.0, static_cast<double>(i) * rise);
        if (i < sounded) out[first + i] += shape * partials_sum[i];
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

// Two doubles at a time, for the passes over a whole cue: a sum or a maximum kept in one
// register waits on itself at every sample.
typedef double Two __attribute__((vector_size(2 * sizeof(double))));

double sum_of(const std::vector<double>& x) {
    Two a{}, b{};
    std::size_t i = 0;
    for (; i + 4 <= x.size(); i += 4) {
        Two p, q;
        std::memcpy(&p, x.data() + i, sizeof p);
        std::memcpy(&q, x.data() + i + 2, sizeof q);
        a += p;
        b += q;
    }
    double sum = (a[0] + a[1]) + (b[0] + b[1]);
    for (; i < x.size(); ++i) sum += x[i];
    return sum;
}

double peak_of(const std::vector<double>& x) {
    Two high{}, low{};
    std::size_t i = 0;
    for (; i + 2 <= x.size(); i += 2) {
        Two q;
        std::memcpy(&q, x.data() + i, sizeof q);
        high = q > high ? q : high;
        low = q < low ? q : low;
    }
    double peak = std::max({high[0], high[1], -low[0], -low[1]});
    for (; i < x.size(); ++i) peak = std::max(peak, std::abs(x[i]));
    return peak;
}

}  // namespace

std::vector<std::int16_t> synthesise_cue(SoundCue cue) {
    const Recipe r = recipe(cue);
    std::vector<double> mix(static_cast<std::size_t>(r.seconds * RATE), 0.0);
    std::vector<float> partials_sum;
    for (const Note& note : r.notes) add_note(mix, partials_sum, note);
    std::uint32_t seed = 0x9E3779B9u + static_cast<std::uint32_t>(cue);
    for (const Noise& noise : r.noises) add_noise(mix, noise, seed++);

    // No offset: what the partials and the noise leave is taken out before the edges are faded.
    const double mean = mix.empty() ? 0.0 : sum_of(mix) / static_cast<double>(mix.size());
    for (double& x : mix) x -= mean;
    // Both ends come to silence along a raised cosine: 2 ms in, 15 ms out.
    const std::size_t fade_in = std::min(mix.size(), static_cast<std::size_t>(0.002 * RATE));
    const std::size_t fade_out = std::min(mix.size(), static_cast<std::size_t>(0.015 * RATE));
    RaisedCosine fade_up(fade_in), fade_down(fade_out);
    for (std::size_t i = 0; i < fade_in; ++i) mix[i] *= fade_up.next();
    for (std::size_t i = 0; i < fade_out; ++i) mix[mix.size() - 1 - i] *= fade_down.next();

    const double peak = peak_of(mix);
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
