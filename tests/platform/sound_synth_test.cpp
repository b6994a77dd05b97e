// The synthesised cues as a listener would judge them without speakers: length, loudness, no
// offset, no click at either end, and no two alike.
#include "platform/sound_synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <complex>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace dvl {
namespace {

constexpr double FULL = 32767.0;

double db(double level) {
    return 20.0 * std::log10(level / FULL);
}

double peak_of(std::span<const std::int16_t> pcm) {
    int peak = 0;
    for (std::int16_t s : pcm) peak = std::max(peak, std::abs(int(s)));
    return peak;
}

double rms_of(std::span<const std::int16_t> pcm) {
    double sum = 0.0;
    for (std::int16_t s : pcm) sum += double(s) * s;
    return std::sqrt(sum / double(pcm.size()));
}

double mean_of(std::span<const std::int16_t> pcm) {
    double sum = 0.0;
    for (std::int16_t s : pcm) sum += s;
    return sum / double(pcm.size());
}

void fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2.0 * M_PI / double(len));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> z = 1.0;
            for (std::size_t k = 0; k < len / 2; ++k, z *= w) {
                const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * z;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

// What a cue sounds like as a coarse spectrogram: the energy of half-octave bands in frames of
// 23 ms over the first second, scaled to a total of one. Two cues with the same notes at other
// moments, or other notes at the same moments, differ here.
std::vector<double> spectrogram(std::span<const std::int16_t> pcm) {
    constexpr std::size_t FRAME = 1024;
    constexpr int BANDS = 16;  // from about 86 Hz up, half an octave each
    const std::size_t frames = SOUND_SAMPLE_RATE / FRAME + 1;
    std::vector<double> cells(frames * BANDS, 0.0);
    for (std::size_t f = 0; f < frames; ++f) {
        std::vector<std::complex<double>> a(FRAME);
        for (std::size_t i = 0; i < FRAME; ++i) {
            const std::size_t at = f * FRAME + i;
            const double hann = 0.5 - 0.5 * std::cos(2.0 * M_PI * double(i) / FRAME);
            a[i] = at < pcm.size() ? hann * pcm[at] / FULL : 0.0;
        }
        fft(a);
        for (std::size_t bin = 2; bin < FRAME / 2; ++bin) {
            const int band = std::min(BANDS - 1, int(2.0 * std::log2(double(bin) / 2.0)));
            cells[f * BANDS + band] += std::norm(a[bin]);
        }
    }
    double total = 0.0;
    for (double c : cells) total += c;
    for (double& c : cells) c /= total;
    return cells;
}

// Half the L1 distance of two spectrograms: 0 for the same sound, 1 for sounds that share no
// band at any moment.
double distance(const std::vector<double>& a, const std::vector<double>& b) {
    double sum = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) sum += std::abs(a[i] - b[i]);
    return sum / 2.0;
}

class SoundBankTest : public ::testing::Test {
  protected:
    static const SoundBank& bank() {
        static const SoundBank shared;
        return shared;
    }
};

TEST_F(SoundBankTest, EveryCueIsAShortCleanSoundAtItsLevel) {
    for (const SoundCueInfo& info : SOUND_CUES) {
        SCOPED_TRACE(std::string(info.name));
        const std::span<const std::int16_t> pcm = bank().pcm(info.cue);
        const double seconds = double(pcm.size()) / SOUND_SAMPLE_RATE;
        EXPECT_LT(seconds, 1.0);
        EXPECT_GE(seconds, 0.04);
        // Normalised: the loudest at -1 dBFS, the soft ones lower but still heard.
        EXPECT_LE(db(peak_of(pcm)), -0.9);
        EXPECT_GE(db(peak_of(pcm)), -10.0);
        // Neither a near-silence nor a square wave.
        EXPECT_GE(db(rms_of(pcm)), -32.0);
        EXPECT_LE(db(rms_of(pcm)), -8.0);
        // No offset: a tenth of a percent of full scale at most.
        EXPECT_LT(std::abs(mean_of(pcm)), 0.001 * FULL);
        // Starts and stops at silence, and comes out of it and back smoothly: the first quarter
        // of a millisecond and the last millisecond stay far below the peak.
        EXPECT_LE(std::abs(int(pcm.front())), 2);
        EXPECT_LE(std::abs(int(pcm.back())), 2);
        const std::size_t ms = SOUND_SAMPLE_RATE / 1000;
        EXPECT_LT(peak_of(pcm.first(ms / 4)), 0.1 * peak_of(pcm));
        EXPECT_LT(peak_of(pcm.last(ms)), 0.05 * peak_of(pcm));
        std::printf("  %-14s %4.0f ms  peak %5.1f dBFS  rms %5.1f dBFS\n",
                    std::string(info.name).c_str(), seconds * 1000.0, db(peak_of(pcm)),
                    db(rms_of(pcm)));
    }
}

TEST_F(SoundBankTest, NoTwoCuesSoundAlike) {
    std::vector<std::vector<double>> shapes;
    for (const SoundCueInfo& info : SOUND_CUES) shapes.push_back(spectrogram(bank().pcm(info.cue)));
    double closest = 1.0;
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        for (std::size_t j = i + 1; j < shapes.size(); ++j) {
            const double d = distance(shapes[i], shapes[j]);
            closest = std::min(closest, d);
            // The same cue twice is 0 apart; our closest two, the bells of the till and the
            // goal, are about 0.4.
            EXPECT_GT(d, 0.3) << SOUND_CUES[i].name << " and " << SOUND_CUES[j].name;
        }
    }
    std::printf("  closest two cues: %.2f apart\n", closest);
}

// The bank hands out what a fresh synthesis makes: the cues do not depend on when or how often
// they are made.
TEST_F(SoundBankTest, ACueIsTheSameEachTimeItIsMade) {
    for (const SoundCueInfo& info : SOUND_CUES) {
        const std::vector<std::int16_t> again = synthesise_cue(info.cue);
        const std::span<const std::int16_t> held = bank().pcm(info.cue);
        EXPECT_TRUE(std::equal(again.begin(), again.end(), held.begin(), held.end())) << info.name;
    }
}

TEST(SoundCueTable, NamesAreUniqueLowercaseAndFindTheirCue) {
    std::set<std::string_view> names;
    for (const SoundCueInfo& info : SOUND_CUES) {
        EXPECT_TRUE(names.insert(info.name).second) << info.name;
        EXPECT_TRUE(std::all_of(info.name.begin(), info.name.end(), [](char c) {
            return std::islower(c) || c == '_';
        })) << info.name;
        EXPECT_FALSE(info.moment.empty()) << info.name;
        EXPECT_EQ(sound_cue_named(info.name), info.cue);
    }
    EXPECT_EQ(sound_cue_named("Till"), std::nullopt);
    EXPECT_EQ(sound_cue_named(""), std::nullopt);
}

}  // namespace
}  // namespace dvl
