#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/econ.h"
#include "core/signal.h"
#include "platform/ad_sdk.h"
#include "platform/platform.h"
#include "platform/scheduler.h"

namespace dvl {

class GameState;

// The publisher account's advertising settings. The analytics key goes to the SDK and nowhere
// else: it is never logged, shown or handed back.
struct AdSettings {
    std::string banner_id = "dvorlavka-android-banner-menu";
    std::string interstitial_id = "dvorlavka-android-interstitial-day";
    std::string rewarded_id = "dvorlavka-android-rewarded-bonus";
    std::string analytics_key;
};

// Banner, interstitial and rewarded videos. With an SDK on the device the adverts are real;
// without one, timers stand in for them and every rewarded video succeeds. One advert runs at
// a time: requests that arrive while one runs are refused, and requests that arrive while the
// SDK is still starting wait for it.
class AdManager {
  public:
    using Callback = std::function<void(bool success)>;

    static constexpr bool USE_DEBUG_DEMO_FALLBACK = true;
    static constexpr std::array<std::string_view, 2> BANNER_CONTEXTS = {"main_menu", "settings"};
    // The title of each reward reason as the player sees it; any other reason reads as
    // REWARD_TITLE_FALLBACK.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 5> REWARD_TITLES = {{
        {Econ::REWARD_DOUBLE_REVENUE, "Двойная выручка"},
        {Econ::REWARD_FAST_DELIVERY, "Ускорить доставку"},
        {Econ::REWARD_CLEAR_SPOILAGE, "Компенсировать просрочку"},
        {Econ::REWARD_CANCEL_INSPECTION, "Отменить проверку качества"},
        {Econ::REWARD_EXTRA_DAY_BOOST, "Бонус к спросу на день"},
    }};
    static constexpr std::string_view REWARD_TITLE_FALLBACK = "Награда за рекламу";
    static constexpr int BANNER_WIDTH_DP = 320;
    static constexpr int BANNER_HEIGHT_DP = 50;
    // A device SDK that never answers must not hold a request for the rest of the session.
    // Starting runs in the background while the menu is up, so it gets longer; a load keeps
    // the player looking at a busy button, so it gets what a slow mobile network needs.
    static constexpr double SDK_INIT_TIMEOUT = 30.0;
    static constexpr double SDK_LOAD_TIMEOUT = 15.0;

    AdManager(GameState& state, Platform& platform, AdSettings settings = {});
    ~AdManager();
    AdManager(const AdManager&) = delete;
    AdManager& operator=(const AdManager&) = delete;

    // --- Signals ---
    Signal<std::string> rewarded_started;
    Signal<std::string, bool> rewarded_finished;
    Signal<> interstitial_started;
    Signal<> interstitial_finished;
    Signal<bool> banner_changed;
    Signal<bool> busy_changed;
    Signal<bool, std::string> sdk_state_changed;

    bool uses_real_ads() const { return real_; }
    // No setting turns advertising off.
    bool ads_enabled() const { return true; }
    // Status line for the settings screen.
    std::string sdk_status() const;
    void ensure_initialized();
    void on_ads_setting_changed();

    // True when the request was accepted. The callback runs exactly once for every request that
    // was not refused for being busy, also when the answer is false because the SDK failed.
    bool show_rewarded(const std::string& reason, Callback callback = {});
    bool is_rewarded_busy() const { return rewarded_.busy; }
    // `force` skips the cooldown.
    bool show_interstitial(bool force = false);
    bool can_show_interstitial() const;
    bool is_interstitial_busy() const { return interstitial_.busy; }
    void show_banner(std::string_view context);
    void hide_banner();
    bool is_banner_visible() const { return banner_visible_; }
    static std::string reward_title(std::string_view reason);

    // --- Inspection, for the console and tests ---
    bool sdk_ready() const { return sdk_ready_; }
    bool sdk_failed() const { return sdk_failed_; }
    const std::string& sdk_message() const { return sdk_message_; }
    const std::string& unit_id(AdFormat format) const { return formats_[index(format)].unit_id; }
    bool uses_demo_unit(AdFormat format) const { return formats_[index(format)].demo; }
    const std::string& last_load_error(AdFormat format) const {
        return formats_[index(format)].last_load_error;
    }
    const std::string& banner_context() const { return banner_context_; }

    // True when the error text says the unit id is unknown to the network.
    static bool is_missing_unit_error(std::string_view text);

  private:
    struct FormatState {
        std::string unit_id;
        bool demo = false;
        std::string last_load_error;
    };
    // A rewarded or interstitial request. The serial counts requests, so that a timer or an SDK
    // answer that belongs to an earlier request never touches the current one.
    struct Request {
        bool busy = false;
        bool pending_show = false;
        uint64_t serial = 0;
        // The stub advert's timer.
        TimerHandle stub;
    };
    using LoadDone = std::function<void(bool loaded)>;

    static constexpr std::size_t index(AdFormat format) { return static_cast<std::size_t>(format); }

    void _connect_sdk();
    void _initialize();
    void _on_initialized(bool ok, std::string failure);
    void _set_sdk_message(std::string message);
    void _preload(AdFormat format);
    void _load(AdFormat format, LoadDone done);
    void _load_with_fallback(AdFormat format, std::function<bool()> still_wanted, LoadDone done);
    bool _switch_to_demo(AdFormat format);

    bool _rewarded_running(uint64_t serial) const {
        return rewarded_.busy && rewarded_.serial == serial;
    }
    void _start_real_rewarded();
    void _show_loaded_rewarded();
    void _finish_rewarded(bool success);

    bool _interstitial_running(uint64_t serial) const {
        return interstitial_.busy && interstitial_.serial == serial;
    }
    void _start_real_interstitial();
    void _show_loaded_interstitial();
    void _finish_interstitial(bool shown);

    void _set_banner_visible(bool visible);
    void _load_and_show_banner();

    // Any text that came from the SDK, with the analytics key blanked out.
    std::string _redact(std::string_view text) const;
    void _warn(std::string_view text);

    GameState& state_;
    Platform& platform_;
    AdSdk* sdk_ = nullptr;
    std::string analytics_key_;
    std::array<FormatState, 3> formats_;
    // The SDK answers through callbacks that cannot be taken back; they check this first, so
    // none reaches the service after it is gone. The timers go with their handles.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    TimerHandle init_timeout_;
    // Loads may overlap (a preload and a show), each with its own time-out.
    std::vector<TimerHandle> load_timeouts_;
    std::vector<Connection> connections_;

    bool real_ = false;
    bool sdk_started_ = false;
    bool sdk_ready_ = false;
    bool sdk_failed_ = false;
    std::string sdk_message_;

    Request rewarded_;
    bool rewarded_success_ = false;
    std::string rewarded_reason_;
    Callback rewarded_callback_;

    Request interstitial_;

    bool banner_requested_ = false;
    bool banner_visible_ = false;
    std::string banner_context_;
};

}  // namespace dvl
