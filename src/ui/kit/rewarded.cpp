#include "ui/kit/rewarded.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <utility>

#include "services/ad_manager.h"
#include "services/economy_manager.h"
#include "services/game.h"
#include "ui/kit/ui_factory.h"

namespace dvl::ui {

namespace {

// One request's answer, given once: the advertising service may report a failure both through
// its callback and through its result.
struct Answer {
    QPointer<QWidget> screen;
    RewardedDone done;
    RewardedTexts texts;
    bool given = false;

    void give(RewardedOutcome::End end, const QString& toast, ActionResult grant = {}) {
        if (given) return;
        given = true;
        if (!screen) return;
        if (!toast.isEmpty())
            UiFactory::toast(screen, toast,
                             end == RewardedOutcome::End::BUSY ? "info" : texts.tone);
        if (done) done(RewardedOutcome{end, std::move(grant)});
    }
};

}  // namespace

void run_rewarded(QWidget* screen, dvl::Game& game, const std::string& reason, RewardedDone done,
                  RewardedTexts texts) {
    auto answer = std::make_shared<Answer>(Answer{screen, std::move(done), std::move(texts)});
    AdManager* ads = game.ads();
    if (!ads) {
        answer->give(RewardedOutcome::End::UNAVAILABLE, answer->texts.unavailable);
        return;
    }
    if (ads->is_rewarded_busy()) {
        answer->give(RewardedOutcome::End::BUSY, answer->texts.busy);
        return;
    }
    // The advertising service belongs to the game and answers only while it lives, so the
    // game is still there when the answer comes.
    dvl::Game* owner = &game;
    const bool started = ads->show_rewarded(reason, [answer, owner, reason](bool watched) {
        if (!watched) {
            answer->give(RewardedOutcome::End::UNAVAILABLE, answer->texts.failed);
            return;
        }
        ActionResult grant = owner->economy().apply_reward(reason);
        answer->give(RewardedOutcome::End::GRANTED, QString(), std::move(grant));
    });
    if (!started) answer->give(RewardedOutcome::End::UNAVAILABLE, answer->texts.unavailable);
}

}  // namespace dvl::ui
