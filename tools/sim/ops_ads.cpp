// AdManager: banner, interstitial and rewarded videos, on their timed stubs.
//
// A rewarded video or an interstitial ends later, when the script's "advance" lets the
// stub's time pass. Asking for one answers {"started": accepted, "request": n}; its end is
// noted as {"op", "request", ...} in the "finished" list of the answer to the command during
// which it ended. A refused request never ends.
#include <utility>

#include "services/ad_manager.h"
#include "sim/op_table.h"

namespace dvl::sim {

namespace {

using A = AdManager;
using S = Session;
using Text = std::string;
using nlohmann::json;

json show_rewarded(S& s, const Text& reason) {
    const int64_t request = s.next_request();
    const bool started = s.ads().show_rewarded(reason, [&s, request, reason](bool success) {
        s.record_finished({{"op", "show_rewarded"},
                           {"request", request},
                           {"reason", reason},
                           {"success", success}});
    });
    return {{"started", started}, {"request", request}};
}

json show_interstitial(S& s, bool force) {
    const int64_t request = s.next_request();
    // Set before asking, since an interstitial that fails at once ends inside the call; a
    // refusal hands the number back to the one still running.
    const int64_t running = std::exchange(s.interstitial_request(), request);
    const bool started = s.ads().show_interstitial(force);
    if (!started) s.interstitial_request() = running;
    return {{"started", started}, {"request", request}};
}

OpTable build_ads() {
    OpTable t("AdManager");
    t.add("uses_real_ads", {}, [](A& a) { return a.uses_real_ads(); })
        .add("ads_enabled", {}, [](A& a) { return a.ads_enabled(); })
        .add("sdk_status", {}, [](A& a) { return a.sdk_status(); })
        .add("ensure_initialized", {}, [](A& a) { a.ensure_initialized(); })
        .add("on_ads_setting_changed", {}, [](A& a) { a.on_ads_setting_changed(); })
        .add("show_rewarded", {"reason"},
             [](S& s, Text reason) { return show_rewarded(s, reason); })
        .add("is_rewarded_busy", {}, [](A& a) { return a.is_rewarded_busy(); })
        .add("show_interstitial", {opt("force", false)},
             [](S& s, bool force) { return show_interstitial(s, force); })
        .add("can_show_interstitial", {}, [](A& a) { return a.can_show_interstitial(); })
        .add("is_interstitial_busy", {}, [](A& a) { return a.is_interstitial_busy(); })
        .add("show_banner", {"context"}, [](A& a, Text context) { a.show_banner(context); })
        .add("hide_banner", {}, [](A& a) { a.hide_banner(); })
        .add("is_banner_visible", {}, [](A& a) { return a.is_banner_visible(); })
        .add("banner_context", {}, [](A& a) { return a.banner_context(); })
        .add("reward_title", {"reason"},
             [](A&, Text reason) { return AdManager::reward_title(reason); })
        .add("sdk_ready", {}, [](A& a) { return a.sdk_ready(); })
        .add("sdk_failed", {}, [](A& a) { return a.sdk_failed(); })
        .add("sdk_message", {}, [](A& a) { return a.sdk_message(); });
    return t;
}

const TableRegistration ad_ops("AdManager", build_ads);

}  // namespace

}  // namespace dvl::sim
