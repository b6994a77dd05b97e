#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/signal.h"

namespace dvl {

// The three kinds of advertising unit the game uses.
enum class AdFormat { BANNER, INTERSTITIAL, REWARDED };

inline constexpr std::string_view to_string(AdFormat format) {
    switch (format) {
        case AdFormat::BANNER:
            return "banner";
        case AdFormat::INTERSTITIAL:
            return "interstitial";
        case AdFormat::REWARDED:
            return "rewarded";
    }
    return "unknown";
}

enum class BannerPosition { TOP, BOTTOM };

// The advertising network's SDK as the game sees it. The application hands in the device's
// implementation; devices without one hand in nothing and the ad service runs on timers.
//
// The asynchronous operations answer through their callback exactly once, later, on the main
// thread (never from inside the call). A load that fails first sends the format's load-failed
// notification with the reason and then answers false, so a listener knows why when the answer
// arrives. Every notification is delivered on the main thread as well.
class AdSdk {
  public:
    // Name of the ad network, as the player sees it in the settings.
    static constexpr std::string_view NETWORK_NAME = "Pryanik Ads";

    // Test units the network publishes with its SDK: they always have an advert to show and
    // never count as real impressions.
    static constexpr std::string_view DEMO_BANNER_ID = "pryanik-demo-banner-320x50";
    static constexpr std::string_view DEMO_INTERSTITIAL_ID = "pryanik-demo-interstitial";
    static constexpr std::string_view DEMO_REWARDED_ID = "pryanik-demo-rewarded-video";

    static constexpr std::string_view demo_unit_id(AdFormat format) {
        switch (format) {
            case AdFormat::BANNER:
                return DEMO_BANNER_ID;
            case AdFormat::INTERSTITIAL:
                return DEMO_INTERSTITIAL_ID;
            case AdFormat::REWARDED:
                return DEMO_REWARDED_ID;
        }
        return {};
    }

    AdSdk() = default;
    AdSdk(const AdSdk&) = delete;
    AdSdk& operator=(const AdSdk&) = delete;
    virtual ~AdSdk() = default;

    // Whether this device can run the SDK at all.
    virtual bool is_available() const = 0;

    // Configuration, handed over before initialising. A unit id may be replaced later; the
    // next load of that format uses the new one.
    virtual void set_analytics_key(std::string_view key) = 0;
    virtual void set_unit_id(AdFormat format, std::string_view unit_id) = 0;
    virtual void set_banner_position(BannerPosition position) = 0;

    // Starts the SDK; answers true once it is ready to load adverts.
    virtual void initialize(std::function<void(bool ok)> done) = 0;
    // The text of the SDK's last error.
    virtual std::string last_error() const = 0;
    // Verbose logging and test-device handling inside the SDK.
    virtual void enable_debug_mode() = 0;
    // Fixed banner size in density-independent pixels.
    virtual void set_banner_size(int width_dp, int height_dp) = 0;

    virtual bool is_loaded(AdFormat format) const = 0;
    // Answers true when an advert of that format is loaded and can be shown.
    virtual void load(AdFormat format, std::function<void(bool loaded)> done) = 0;
    // Shows a loaded advert of that format.
    virtual void show(AdFormat format) = 0;
    virtual void hide_banner() = 0;

    // --- Notifications ---
    // The player has earned the reward of the rewarded video (currency, amount).
    Signal<std::string, int> rewarded_video_rewarded;
    Signal<> rewarded_video_closed;
    Signal<std::string> rewarded_video_show_error;
    Signal<std::string> rewarded_video_load_failed;
    Signal<> interstitial_closed;
    Signal<std::string> interstitial_show_error;
    Signal<std::string> interstitial_load_failed;
    Signal<std::string> banner_load_failed;
    // An error not tied to one advert.
    Signal<std::string> sdk_error;
};

}  // namespace dvl
