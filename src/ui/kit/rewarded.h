#pragma once

#include <QString>
#include <functional>
#include <string>

#include "game/action_result.h"

class QWidget;

namespace dvl {
class Game;
}

namespace dvl::ui {

// How a request for a rewarded advert ended.
struct RewardedOutcome {
    enum class End {
        // The player watched it and the reward was granted; `grant` is the economy's answer.
        GRANTED,
        // Another advert was still running: nothing was asked of the advertising service.
        BUSY,
        // No advert could be shown (no advertising on this device, or the video failed).
        UNAVAILABLE,
    };
    End end = End::UNAVAILABLE;
    ActionResult grant;
};

// Plays a rewarded advert for `reason` and, once the player has watched it, grants the reward
// through the game's economy.
//
// A request while another advert runs is refused, and an advert that cannot be shown ends the
// request; each is told in a toast of `texts` below. The grant does not depend on `screen`: a
// player who leaves the screen while the video plays still gets what they watched it for.
// `done` runs exactly once per request as long as `screen` is alive (and never after it is
// gone), so it may touch the screen's widgets; a granted reward's message is for `done` to
// show, so that the screen can tell it together with what the game itself announced.
using RewardedDone = std::function<void(const RewardedOutcome& outcome)>;

// What the player is told when no reward comes; an empty text tells nothing. The store's event
// cards say all three; the day report's bonuses only that the video failed.
struct RewardedTexts {
    // Another advert is still running.
    QString busy = "Реклама уже открыта";
    // No advertising here, or the advertising service would not start the video.
    QString unavailable = "Реклама временно недоступна";
    // The video failed or ended before the reward.
    QString failed = "Реклама недоступна. Попробуйте позже.";
    // The tone of the two toasts above; the busy one is told as "info".
    QString tone = "bad";
};

void run_rewarded(QWidget* screen, dvl::Game& game, const std::string& reason,
                  RewardedDone done = {}, RewardedTexts texts = {});

}  // namespace dvl::ui
