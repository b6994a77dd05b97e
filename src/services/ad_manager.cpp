/*
 * Runs banner, interstitial and rewarded ads through an SDK where one is available, and elsewhere
 * imitates the two full-screen kinds with timers. A full-screen request marks its format busy,
 * then starts at once, waits in pending_show for the SDK to start, or fails; its finish method
 * clears that state, updates the game state on success and emits the signals. Loads for display go
 * through _load_with_fallback, which can change to a demo unit. The two full-screen formats shut
 * each other out by their busy flags, while the banner follows banner_requested_. Answers may come
 * late or twice, so serials, settled flags and alive_ guard the callbacks.
 */
#include "services/ad_manager.h"

#include <fmt/format.h>

#include <utility>

#include "core/econ.h"
#include "game/core_access.h"
#include "game/game_state.h"

namespace dvl {

namespace {

constexpr std::string_view NETWORK = AdSdk::NETWORK_NAME;

// Lower case for ASCII and Cyrillic in UTF-8, enough to read the SDK's error texts.
std::string lower_utf8(std::string_view text) {
    // Each mapping below turns one byte into one or two into two, so the result is as long as the
    // input.
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 'A' && c <= 'Z') {
            out.push_back(static_cast<char>(c - 'A' + 'a'));
            continue;
        }
        if (c == 0xD0 && i + 1 < text.size()) {
            const auto n = static_cast<unsigned char>(text[i + 1]);
            // The lower-case letter shares the lead byte: А is D0 90 and а is D0 B0.
            if (n >= 0x90 && n <= 0x9F) {  // А..П -> а..п
                out.push_back(static_cast<char>(0xD0));
                out.push_back(static_cast<char>(n + 0x20));
                ++i;
                continue;
            }
            // Here the lower-case letter falls under the next lead byte: Р is D0 A0 and р is D1
            // 80.
            if (n >= 0xA0 && n <= 0xAF) {  // Р..Я -> р..я
                out.push_back(static_cast<char>(0xD1));
                out.push_back(static_cast<char>(n - 0x20));
                ++i;
                continue;
            }
            // Ё is D0 81 and becomes D1 91, ё.
            if (n >= 0x80 && n <= 0x8F) {  // Ѐ..Џ, with Ё -> ѐ..џ
                out.push_back(static_cast<char>(0xD1));
                out.push_back(static_cast<char>(n + 0x10));
                ++i;
                continue;
            }
        }
        // Everything else passes unchanged, including letters already in lower case and a lead
        // byte cut off at the end of the text.
        out.push_back(static_cast<char>(c));
    }
    return out;
}

// How the format reads in "продакшн-ID … не найден".
std::string_view format_genitive(AdFormat format) {
    switch (format) {
        case AdFormat::BANNER:
            return "баннера";
        case AdFormat::INTERSTITIAL:
            return "межстраничной рекламы";
        case AdFormat::REWARDED:
            return "видео за награду";
    }
    return "рекламы";
}

}  // namespace

AdManager::AdManager(GameState& state, Platform& platform, AdSettings settings)
    : state_(state),
      platform_(platform),
      sdk_(platform.ad_sdk),
      analytics_key_(std::move(settings.analytics_key)) {
    formats_[index(AdFormat::BANNER)].unit_id = std::move(settings.banner_id);
    formats_[index(AdFormat::INTERSTITIAL)].unit_id = std::move(settings.interstitial_id);
    formats_[index(AdFormat::REWARDED)].unit_id = std::move(settings.rewarded_id);

    // Without an available SDK the constructor stops at the stub message: no signals are
    // connected, and the show methods take their timer branch.
    real_ = sdk_ != nullptr && sdk_->is_available();
    if (!real_) {
        sdk_message_ = "Заглушка (не Android)";
        return;
    }
    sdk_->set_analytics_key(analytics_key_);
    for (AdFormat format : {AdFormat::BANNER, AdFormat::INTERSTITIAL, AdFormat::REWARDED}) {
        sdk_->set_unit_id(format, formats_[index(format)].unit_id);
    }
    sdk_->set_banner_position(BannerPosition::BOTTOM);
    // The handlers are connected before the start, so that a signal raised inside initialize finds
    // them in place.
    _connect_sdk();
    _initialize();
}

AdManager::~AdManager() = default;

void AdManager::_connect_sdk() {
    // The reward only sets a flag; the request ends when the video closes. Closing without a
    // reward therefore finishes as a failure, and a reward that comes with no request open is
    // dropped.
    connections_.push_back(sdk_->rewarded_video_rewarded.connect([this](const std::string&, int) {
        if (rewarded_.busy) rewarded_success_ = true;
    }));
    connections_.push_back(
        sdk_->rewarded_video_closed.connect([this] { _finish_rewarded(rewarded_success_); }));
    // If the SDK reports both an error and a close, the first one ends the request and the second
    // finds busy already cleared.
    connections_.push_back(sdk_->rewarded_video_show_error.connect([this](const std::string& text) {
        _warn(fmt::format("[AdManager] rewarded show error: {}", _redact(text)));
        _finish_rewarded(false);
    }));
    connections_.push_back(
        sdk_->interstitial_closed.connect([this] { _finish_interstitial(true); }));
    connections_.push_back(sdk_->interstitial_show_error.connect([this](const std::string& text) {
        _warn(fmt::format("[AdManager] interstitial show error: {}", _redact(text)));
        _finish_interstitial(false);
    }));

    // Makes one handler per format. The text it stores is what _load_with_fallback reads to
    // recognise a missing unit, so it counts only if this signal comes before the load's own
    // callback.
    const auto load_failed = [this](AdFormat format) {
        return [this, format](const std::string& text) {
            auto& error = formats_[index(format)].last_load_error;
            error = _redact(text);
            _warn(fmt::format("[AdManager] {} load failed: {}", to_string(format), error));
        };
    };
    connections_.push_back(sdk_->banner_load_failed.connect(load_failed(AdFormat::BANNER)));
    connections_.push_back(
        sdk_->interstitial_load_failed.connect(load_failed(AdFormat::INTERSTITIAL)));
    connections_.push_back(
        sdk_->rewarded_video_load_failed.connect(load_failed(AdFormat::REWARDED)));

    connections_.push_back(sdk_->sdk_error.connect([this](const std::string& text) {
        // The message is set first because the log line below prints the stored, redacted copy.
        _set_sdk_message(_redact(text));
        _warn(fmt::format("[AdManager] SDK error: {}", sdk_message_));
    }));
}

// --- Starting the SDK ---

void AdManager::ensure_initialized() {
    if (real_ && !sdk_started_) _initialize();
}

void AdManager::on_ads_setting_changed() {
    ensure_initialized();
}

void AdManager::_initialize() {
    if (sdk_started_) return;
    // Set before the call and left set after a failure, so a failed start is not tried again by
    // ensure_initialized.
    sdk_started_ = true;
    // Whichever comes first, the SDK's answer or the time-out, decides; the other is ignored.
    auto settled = std::make_shared<bool>(false);
    // The callback is handed to the SDK and may outlive the manager; the weak pointer lets it
    // notice that before it touches this.
    std::weak_ptr<bool> alive = alive_;
    sdk_->initialize([this, alive, settled](bool ok) {
        if (!alive.lock() || *settled) return;
        *settled = true;
        _on_initialized(ok, ok ? std::string() : _redact(sdk_->last_error()));
    });
    // An SDK that answered inside initialize needs no time-out.
    if (*settled) return;
    init_timeout_ = platform_.scheduler.after(SDK_INIT_TIMEOUT, [this, settled] {
        if (*settled) return;
        *settled = true;
        _on_initialized(false, fmt::format("SDK не ответил за {} с", SDK_INIT_TIMEOUT));
    });
}

void AdManager::_on_initialized(bool ok, std::string failure) {
    if (ok) {
        // This comes before the loads below, since _preload does nothing until the flag is set.
        sdk_ready_ = true;
        sdk_message_ = fmt::format("SDK {} готов к показу рекламы", NETWORK);
        if (platform_.debug_build) sdk_->enable_debug_mode();
        sdk_->set_banner_size(BANNER_WIDTH_DP, BANNER_HEIGHT_DP);
        platform_.log.info(fmt::format("[AdManager] {} SDK initialised", NETWORK));
        // A waiting request loads its own format; loading it here as well would ask twice.
        if (!rewarded_.pending_show) _preload(AdFormat::REWARDED);
        if (!interstitial_.pending_show) _preload(AdFormat::INTERSTITIAL);
        if (banner_requested_) _load_and_show_banner();
        if (rewarded_.pending_show) {
            // The flag is cleared before the start: from here the request lives on through busy
            // and its serial.
            rewarded_.pending_show = false;
            _start_real_rewarded();
        }
        if (interstitial_.pending_show) {
            interstitial_.pending_show = false;
            _start_real_interstitial();
        }
    } else {
        // Set before the requests are ended, so that a listener asking for another ad from their
        // signals is turned down at once instead of waiting for a start that is over.
        sdk_failed_ = true;
        sdk_message_ = failure.empty() ? std::string("неизвестная ошибка") : std::move(failure);
        _warn(fmt::format("[AdManager] {} SDK failed to start: {}", NETWORK, sdk_message_));
        // Both calls do nothing for a format that has no request open.
        _finish_rewarded(false);
        _finish_interstitial(false);
    }
    sdk_state_changed.emit(sdk_ready_, sdk_message_);
}

void AdManager::_set_sdk_message(std::string message) {
    sdk_message_ = std::move(message);
    sdk_state_changed.emit(sdk_ready_, sdk_message_);
}

// --- Loading ---

void AdManager::_preload(AdFormat format) {
    // The empty callback means nobody waits for the result: a failure leaves its text in
    // last_load_error, and the next request loads again.
    if (real_ && sdk_ready_ && !sdk_->is_loaded(format)) _load(format, [](bool) {});
}

// Calls done at most once, with the SDK's answer or with false from the time-out, whichever
// settles the load first. It is not called if the manager has gone by the time the SDK answers.
void AdManager::_load(AdFormat format, LoadDone done) {
    // The error that decides about the demo unit must be this load's, not an older one.
    formats_[index(format)].last_load_error.clear();
    auto settled = std::make_shared<bool>(false);
    auto shared_done = std::make_shared<LoadDone>(std::move(done));
    std::weak_ptr<bool> alive = alive_;
    sdk_->load(format, [alive, settled, shared_done](bool loaded) {
        if (!alive.lock() || *settled) return;
        *settled = true;
        (*shared_done)(loaded);
    });
    // The SDK may have answered inside load, in which case no timer is started.
    if (*settled) return;
    // Handles of timers no longer pending are dropped here, or the list would grow with every
    // load.
    std::erase_if(load_timeouts_, [](const TimerHandle& t) { return !t.pending(); });
    load_timeouts_.push_back(
        platform_.scheduler.after(SDK_LOAD_TIMEOUT, [this, format, settled, shared_done] {
            if (*settled) return;
            *settled = true;
            const std::string text = fmt::format("SDK не ответил за {} с", SDK_LOAD_TIMEOUT);
            // This text holds none of the markers of is_missing_unit_error, so a time-out does not
            // lead to the demo unit.
            formats_[index(format)].last_load_error = text;
            _warn(fmt::format("[AdManager] {} load timed out after {} s", to_string(format),
                              SDK_LOAD_TIMEOUT));
            _set_sdk_message(fmt::format("Реклама не загрузилась: {}", text));
            (*shared_done)(false);
        }));
}

// Loads a format and, if its unit turns out to be missing, loads once more with the demo unit.
// still_wanted is asked after each load; when it says no, done is not called at all, so whoever
// withdrew the request must have settled it.
void AdManager::_load_with_fallback(AdFormat format, std::function<bool()> still_wanted,
                                    LoadDone done) {
    _load(format, [this, format, still_wanted, done](bool loaded) {
        if (!still_wanted()) return;
        // _switch_to_demo changes the unit, so it stands last and runs only after a failed load
        // whose error names a missing unit.
        if (!loaded && is_missing_unit_error(formats_[index(format)].last_load_error) &&
            _switch_to_demo(format)) {
            // This is a plain load with no further fallback, so the chain ends after two attempts.
            _load(format, [still_wanted, done](bool demo_loaded) {
                if (still_wanted()) done(demo_loaded);
            });
            return;
        }
        done(loaded);
    });
}

// Returns true only when the unit was changed just now. A format already on its demo unit gets
// false, so a failing demo is reported as an ordinary failure.
bool AdManager::_switch_to_demo(AdFormat format) {
    auto& fs = formats_[index(format)];
    if (!USE_DEBUG_DEMO_FALLBACK || !platform_.debug_build || fs.demo) return false;
    fs.unit_id = std::string(AdSdk::demo_unit_id(format));
    fs.demo = true;
    // The SDK must have the new ID before the caller loads again.
    sdk_->set_unit_id(format, fs.unit_id);
    std::string message = fmt::format("{}: продакшн-ID {} не найден, показывается демо-блок {}",
                                      NETWORK, format_genitive(format), fs.unit_id);
    _warn("[AdManager] " + message);
    _set_sdk_message(std::move(message));
    return true;
}

bool AdManager::is_missing_unit_error(std::string_view text) {
    // The markers are in lower case, so the text is lowered first: "Unit Does Not Exist" matches.
    const std::string lower = lower_utf8(text);
    for (std::string_view marker : {"does not exist", "doesn't exist", "не существует"}) {
        if (lower.find(marker) != std::string::npos) return true;
    }
    return false;
}

// --- Rewarded video ---

bool AdManager::show_rewarded(const std::string& reason, Callback callback) {
    if (rewarded_.busy || interstitial_.busy) return false;
    rewarded_.busy = true;
    rewarded_success_ = false;
    rewarded_reason_ = reason;
    rewarded_callback_ = std::move(callback);
    // Later callbacks carry this number and ask whether their request is still the running one, so
    // a load that answers late cannot act on the next request.
    const uint64_t serial = ++rewarded_.serial;
    busy_changed.emit(true);

    if (!real_) {
        rewarded_started.emit(reason);
        rewarded_.stub = platform_.scheduler.after(Econ::REWARDED_STUB_DELAY, [this, serial] {
            if (_rewarded_running(serial)) _finish_rewarded(true);
        });
        return true;
    }
    // The start may finish inside this call, so both flags are read only afterwards.
    ensure_initialized();
    if (sdk_ready_) {
        _start_real_rewarded();
        return true;
    }
    if (sdk_failed_) {
        _finish_rewarded(false);
        return false;
    }
    // _on_initialized picks the request up, to start it or to fail it; the start's time-out bounds
    // the wait.
    rewarded_.pending_show = true;
    return true;
}

void AdManager::_start_real_rewarded() {
    const uint64_t serial = rewarded_.serial;
    if (!_rewarded_running(serial)) return;
    // A video preloaded earlier is shown without another load.
    if (sdk_->is_loaded(AdFormat::REWARDED)) {
        _show_loaded_rewarded();
        return;
    }
    _load_with_fallback(
        AdFormat::REWARDED, [this, serial] { return _rewarded_running(serial); },
        [this](bool loaded) {
            if (loaded) {
                _show_loaded_rewarded();
            } else {
                _finish_rewarded(false);
            }
        });
}

void AdManager::_show_loaded_rewarded() {
    // Copied because the member is emptied when the request ends, which may happen while the
    // signal is still handing the string round.
    const std::string reason = rewarded_reason_;
    rewarded_started.emit(reason);
    sdk_->show(AdFormat::REWARDED);
}

// The single way out of a rewarded request, for success, error and failed start alike. Calls
// without an open request do nothing.
void AdManager::_finish_rewarded(bool success) {
    if (!rewarded_.busy) return;
    // The request is moved into locals and its fields reset before anything is emitted, so a
    // listener or the callback may open a new request without having it wiped here.
    const std::string reason = std::move(rewarded_reason_);
    Callback callback = std::move(rewarded_callback_);
    rewarded_.busy = false;
    rewarded_.pending_show = false;
    rewarded_reason_.clear();
    rewarded_callback_ = nullptr;
    rewarded_success_ = false;

    // Counted before the signals, so listeners already see the new total.
    if (success) state_.add_ad_watched(CORE);
    std::weak_ptr<bool> alive = alive_;
    rewarded_finished.emit(reason, success);
    busy_changed.emit(false);
    if (callback) callback(success);
    // The callback may have destroyed the manager, and _preload would touch its members. Only a
    // success preloads, so a failing load does not set off another by itself.
    if (success && alive.lock()) _preload(AdFormat::REWARDED);
}

// --- Interstitial ---

bool AdManager::can_show_interstitial() const {
    // Wide arithmetic: the day of the last one comes from a save file.
    const int64_t since =
        static_cast<int64_t>(state_.data(CORE).day) - state_.data(CORE).last_interstitial_day;
    // The limit is inclusive: after an ad on day 10, day 12 gives 2, which passes a cool-down of
    // 2. A last day later than today gives a negative number.
    return since >= Econ::INTERSTITIAL_COOLDOWN_DAYS;
}

bool AdManager::show_interstitial(bool force) {
    if (rewarded_.busy || interstitial_.busy) return false;
    // force skips the cool-down only; the busy check above still holds.
    if (!force && !can_show_interstitial()) return false;
    interstitial_.busy = true;
    const uint64_t serial = ++interstitial_.serial;
    busy_changed.emit(true);

    if (!real_) {
        interstitial_started.emit();
        interstitial_.stub =
            platform_.scheduler.after(Econ::INTERSTITIAL_STUB_DELAY, [this, serial] {
                if (_interstitial_running(serial)) _finish_interstitial(true);
            });
        return true;
    }
    ensure_initialized();
    if (sdk_ready_) {
        _start_real_interstitial();
        return true;
    }
    // If the start failed inside ensure_initialized, the request has already been ended and this
    // second finish does nothing.
    if (sdk_failed_) {
        _finish_interstitial(false);
        return false;
    }
    interstitial_.pending_show = true;
    return true;
}

void AdManager::_start_real_interstitial() {
    const uint64_t serial = interstitial_.serial;
    if (!_interstitial_running(serial)) return;
    if (sdk_->is_loaded(AdFormat::INTERSTITIAL)) {
        _show_loaded_interstitial();
        return;
    }
    _load_with_fallback(
        AdFormat::INTERSTITIAL, [this, serial] { return _interstitial_running(serial); },
        [this](bool loaded) {
            if (loaded) {
                _show_loaded_interstitial();
            } else {
                _finish_interstitial(false);
            }
        });
}

void AdManager::_show_loaded_interstitial() {
    // Emitted before show, so it precedes a close or error that the SDK raises from inside that
    // call.
    interstitial_started.emit();
    sdk_->show(AdFormat::INTERSTITIAL);
}

void AdManager::_finish_interstitial(bool shown) {
    if (!interstitial_.busy) return;
    interstitial_.busy = false;
    interstitial_.pending_show = false;
    // An ad that failed is not recorded, so it does not use up the cool-down.
    if (shown) state_.mark_interstitial_shown(CORE);
    std::weak_ptr<bool> alive = alive_;
    interstitial_finished.emit();
    busy_changed.emit(false);
    if (shown && alive.lock()) _preload(AdFormat::INTERSTITIAL);
}

// --- Banner ---

void AdManager::show_banner(std::string_view context) {
    bool allowed = false;
    for (std::string_view c : BANNER_CONTEXTS) allowed = allowed || c == context;
    // A context outside the list takes down the banner of the previous screen instead of leaving
    // it up.
    if (!allowed) {
        hide_banner();
        return;
    }
    banner_context_ = std::string(context);
    // Remembered even when the SDK is not ready: _on_initialized looks at it and loads the banner
    // then.
    banner_requested_ = true;
    // Visibility here follows the request, not the SDK: it is announced before the banner has
    // loaded, and in stub mode too.
    _set_banner_visible(true);
    if (!real_) return;
    ensure_initialized();
    if (sdk_ready_) _load_and_show_banner();
}

void AdManager::hide_banner() {
    // Clearing this also withdraws a banner still loading, whose still_wanted check reads it.
    banner_requested_ = false;
    banner_context_.clear();
    _set_banner_visible(false);
    if (real_ && sdk_ready_) sdk_->hide_banner();
}

void AdManager::_set_banner_visible(bool visible) {
    // Moving from one allowed context to another emits nothing.
    if (banner_visible_ == visible) return;
    banner_visible_ = visible;
    banner_changed.emit(visible);
}

void AdManager::_load_and_show_banner() {
    if (!banner_requested_) return;
    if (sdk_->is_loaded(AdFormat::BANNER)) {
        sdk_->show(AdFormat::BANNER);
        return;
    }
    // A banner withdrawn while it loaded must not pop up on the next screen.
    _load_with_fallback(
        AdFormat::BANNER,
        [this] {
            // This check also acts: when the banner is no longer wanted, it tells the SDK to hide
            // it.
            if (banner_requested_) return true;
            sdk_->hide_banner();
            return false;
        },
        [this](bool loaded) {
            if (loaded) {
                sdk_->show(AdFormat::BANNER);
            } else {
                // The request stays set, and the next show_banner tries the load again.
                _warn("[AdManager] banner load failed");
            }
        });
}

// --- Texts ---

std::string AdManager::sdk_status() const {
    if (!real_) return "Заглушка: настоящая реклама только на Android.";
    // Asked before the ready state, so a single format on its demo unit decides the text for all.
    for (const auto& fs : formats_) {
        if (fs.demo) {
            return fmt::format("{}: продакшн-ID не найден, в debug-сборке показывается демо-блок.",
                               NETWORK);
        }
    }
    if (sdk_ready_) return fmt::format("Рекламный SDK {} подключён.", NETWORK);
    if (sdk_failed_) return fmt::format("SDK {} не запустился: {}", NETWORK, sdk_message_);
    return fmt::format("SDK {} запускается…", NETWORK);
}

std::string AdManager::reward_title(std::string_view reason) {
    for (const auto& [id, title] : REWARD_TITLES) {
        if (id == reason) return std::string(title);
    }
    return std::string(REWARD_TITLE_FALLBACK);
}

std::string AdManager::_redact(std::string_view text) const {
    std::string out(text);
    // An empty key would be found at every position, and the loop below would insert stars without
    // end.
    if (analytics_key_.empty()) return out;
    // The search goes on behind the three stars just written: a key found at 5 is followed by a
    // search from 8, so the replacement is not scanned again.
    for (std::size_t at = out.find(analytics_key_); at != std::string::npos;
         at = out.find(analytics_key_, at + 3)) {
        out.replace(at, analytics_key_.size(), "***");
    }
    return out;
}

// Logs the text as it is, so SDK texts must go through _redact before they get here.
void AdManager::_warn(std::string_view text) {
    platform_.log.warn(text);
}

}  // namespace dvl
