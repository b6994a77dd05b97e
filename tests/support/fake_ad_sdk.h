#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "platform/ad_sdk.h"
#include "platform/scheduler.h"

namespace dvl {

// An advertising SDK that does what it is told: for tests and the headless console.
//
// Answers and notifications arrive through the scheduler, `delay` seconds after the call (0 =
// at the end of the frame), as a device SDK would deliver them. An answer scripted as `never`
// is held instead; answer_init()/answer_load() deliver a held answer by hand, for example long
// after the caller stopped waiting. Every call is written down in `calls`.
class FakeAdSdk final : public AdSdk {
  public:
    enum class Answer { SUCCEED, FAIL, NEVER };
    // How a shown video or interstitial ends.
    enum class Ending {
        // Rewarded video: the reward, then the close. Interstitial: the close.
        COMPLETED,
        // Rewarded video closed before the reward was granted.
        CLOSED_EARLY,
        SHOW_ERROR,
        // Nothing: the player is still watching; close_*() ends it by hand.
        NEVER,
    };

    explicit FakeAdSdk(Scheduler& scheduler) : scheduler_(scheduler) {}

    // --- Script ---
    bool available = true;
    double delay = 0.0;
    Answer init_answer = Answer::SUCCEED;
    std::string init_error = "SDK initialisation failed";
    std::array<Answer, 3> load_answer{Answer::SUCCEED, Answer::SUCCEED, Answer::SUCCEED};
    std::array<std::string, 3> load_error{"No fill", "No fill", "No fill"};
    // Unit ids the network does not know: loading one fails with a "does not exist" error.
    std::set<std::string, std::less<>> missing_units;
    Ending rewarded_ending = Ending::COMPLETED;
    Ending interstitial_ending = Ending::COMPLETED;

    // --- What the caller did ---
    std::vector<std::string> calls;
    std::string analytics_key;
    std::array<std::string, 3> unit_ids;
    BannerPosition banner_position = BannerPosition::TOP;
    bool debug_mode = false;
    bool banner_shown = false;

    int count(std::string_view call) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }
    const std::string& unit_id(AdFormat format) const { return unit_ids[index(format)]; }
    void set_answer(AdFormat format, Answer answer) { load_answer[index(format)] = answer; }
    void set_loaded(AdFormat format, bool loaded) { loaded_[index(format)] = loaded; }

    // --- Held answers ---
    std::size_t held_init_answers() const { return held_init_.size(); }
    std::size_t held_load_answers(AdFormat format) const {
        return static_cast<std::size_t>(
            std::count_if(held_loads_.begin(), held_loads_.end(),
                          [format](const HeldLoad& h) { return h.format == format; }));
    }
    // Delivers the oldest held initialisation answer now; false when none is held.
    bool answer_init(bool ok) {
        if (held_init_.empty()) return false;
        auto done = std::move(held_init_.front());
        held_init_.erase(held_init_.begin());
        if (!ok) last_error_ = init_error;
        done(ok);
        return true;
    }
    // Delivers the oldest held load answer of that format now; false when none is held.
    bool answer_load(AdFormat format, bool loaded) {
        auto it = std::find_if(held_loads_.begin(), held_loads_.end(),
                               [format](const HeldLoad& h) { return h.format == format; });
        if (it == held_loads_.end()) return false;
        auto done = std::move(it->done);
        held_loads_.erase(it);
        if (loaded) {
            loaded_[index(format)] = true;
        } else {
            fail_load(format, load_error[index(format)]);
        }
        done(loaded);
        return true;
    }
    // Ends a video or interstitial that is still on screen.
    void grant_reward() { rewarded_video_rewarded.emit(std::string("coins"), 1); }
    void close_rewarded() { rewarded_video_closed.emit(); }
    void close_interstitial() { interstitial_closed.emit(); }
    void raise_sdk_error(const std::string& text) { sdk_error.emit(text); }

    // --- AdSdk ---
    bool is_available() const override { return available; }
    void set_analytics_key(std::string_view key) override {
        calls.emplace_back("set_analytics_key");
        analytics_key = std::string(key);
    }
    void set_unit_id(AdFormat format, std::string_view unit_id) override {
        calls.push_back(fmt::format("set_unit_id {} {}", to_string(format), unit_id));
        unit_ids[index(format)] = std::string(unit_id);
    }
    void set_banner_position(BannerPosition position) override {
        calls.emplace_back("set_banner_position");
        banner_position = position;
    }
    void initialize(std::function<void(bool)> done) override {
        calls.emplace_back("initialize");
        if (init_answer == Answer::NEVER) {
            held_init_.push_back(std::move(done));
            return;
        }
        const bool ok = init_answer == Answer::SUCCEED;
        later([this, ok, done = std::move(done)] {
            if (!ok) last_error_ = init_error;
            done(ok);
        });
    }
    std::string last_error() const override { return last_error_; }
    void enable_debug_mode() override {
        calls.emplace_back("enable_debug_mode");
        debug_mode = true;
    }
    void set_banner_size(int width_dp, int height_dp) override {
        calls.push_back(fmt::format("set_banner_size {}x{}", width_dp, height_dp));
    }
    bool is_loaded(AdFormat format) const override { return loaded_[index(format)]; }
    void load(AdFormat format, std::function<void(bool)> done) override {
        calls.push_back(fmt::format("load {}", to_string(format)));
        const Answer answer = load_answer[index(format)];
        if (answer == Answer::NEVER) {
            held_loads_.push_back({format, std::move(done)});
            return;
        }
        const std::string unit = unit_ids[index(format)];
        later([this, format, answer, unit, done = std::move(done)] {
            if (missing_units.contains(unit)) {
                fail_load(format, fmt::format("Ad unit '{}' does not exist", unit));
                done(false);
            } else if (answer == Answer::FAIL) {
                fail_load(format, load_error[index(format)]);
                done(false);
            } else {
                loaded_[index(format)] = true;
                done(true);
            }
        });
    }
    void show(AdFormat format) override {
        calls.push_back(fmt::format("show {}", to_string(format)));
        if (format == AdFormat::BANNER) {
            banner_shown = loaded_[index(format)];
            return;
        }
        if (!loaded_[index(format)]) {
            later([this, format] { show_failed(format, "No advert loaded"); });
            return;
        }
        loaded_[index(format)] = false;
        const Ending ending = format == AdFormat::REWARDED ? rewarded_ending : interstitial_ending;
        if (ending == Ending::NEVER) return;
        later([this, format, ending] {
            if (ending == Ending::SHOW_ERROR) {
                show_failed(format, "Video playback failed");
            } else if (format == AdFormat::INTERSTITIAL) {
                interstitial_closed.emit();
            } else {
                if (ending == Ending::COMPLETED) grant_reward();
                rewarded_video_closed.emit();
            }
        });
    }
    void hide_banner() override {
        calls.emplace_back("hide_banner");
        banner_shown = false;
    }

  private:
    struct HeldLoad {
        AdFormat format;
        std::function<void(bool)> done;
    };

    static constexpr std::size_t index(AdFormat format) { return static_cast<std::size_t>(format); }

    // Runs the callback later, unless this SDK is gone by then.
    void later(std::function<void()> callback) {
        std::erase_if(pending_, [](const TimerHandle& t) { return !t.pending(); });
        pending_.push_back(delay > 0.0 ? scheduler_.after(delay, std::move(callback))
                                       : scheduler_.defer(std::move(callback)));
    }

    void fail_load(AdFormat format, const std::string& text) {
        last_error_ = text;
        switch (format) {
            case AdFormat::BANNER:
                banner_load_failed.emit(text);
                break;
            case AdFormat::INTERSTITIAL:
                interstitial_load_failed.emit(text);
                break;
            case AdFormat::REWARDED:
                rewarded_video_load_failed.emit(text);
                break;
        }
    }

    void show_failed(AdFormat format, const std::string& text) {
        last_error_ = text;
        if (format == AdFormat::REWARDED) {
            rewarded_video_show_error.emit(text);
        } else {
            interstitial_show_error.emit(text);
        }
    }

    Scheduler& scheduler_;
    // Answers still to come; they go with the SDK.
    std::vector<TimerHandle> pending_;
    std::string last_error_;
    std::array<bool, 3> loaded_{false, false, false};
    std::vector<std::function<void(bool)>> held_init_;
    std::vector<HeldLoad> held_loads_;
};

}  // namespace dvl
