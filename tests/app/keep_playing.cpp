// A helper process for the save-on-kill test: the game started as the application starts it,
// entered through the splash and the main menu (continuing the save, or starting the first
// game), played through its widgets as a player would in the morning (the product card opened from
// the shelf list, its price and quantity buttons and its order button tapped in a seeded order, a
// tap every few tens of milliseconds), until it is killed. It prints one line on standard output
// as it starts ("loaded FINGERPRINT", the game it resumed) and one after each tap ("step N
// FINGERPRINT"), so that the test knows what the game held and when.
//
// DVL_PLAY_SEED seeds the taps; DVL_PLAY_CLOSE_AFTER, when set, closes the window after that
// many taps, right after the last one, as a player closing the game would.
#include <QAbstractButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "app/app_window.h"
#include "app/game_app.h"
#include "core/hash.h"
#include "game/game_state.h"
#include "game/serialize.h"
#include "services/game.h"
#include "ui/kit/painted_card.h"
#include "ui/kit/tutorial_overlay.h"

namespace {

using dvl::ui::PaintedCard;

// What the taps change: the prices, the money and the orders.
uint64_t fingerprint(const dvl::GameState& state) {
    const nlohmann::json game = dvl::serialize(state, 0.0)["game"];
    const nlohmann::json part = {{"prices", game["prices"]},
                                 {"money", game["money"]},
                                 {"orders", game["orders"]},
                                 {"next_order_id", game["next_order_id"]}};
    return dvl::fnv1a_64(part.dump());
}

void tell(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

bool shown(const QWidget* w) {
    return w != nullptr && w->isVisible();
}

void tap(QWidget& window, QPoint at) {
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, at);
}

// Scrolls the widget into the upper third of its page, as the player's thumb would.
void bring_into_view(QWidget* w) {
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(p)) {
            const int y = w->mapTo(area->widget(), QPoint(0, 0)).y();
            area->verticalScrollBar()->setValue(y - area->viewport()->height() / 3);
            return;
        }
    }
}

class Player {
  public:
    Player(dvl::app::AppWindow& window, unsigned seed, int close_after)
        : window_(window), pick_(seed), close_after_(close_after) {}

    // Through the splash (a tap) and the main menu (its continue, or the first game's start),
    // past the tutorial a new game opens with, into the store.
    void start() {
        const QString path = window_.current_path();
        QWidget* screen = window_.current_screen();
        if (path == "scenes/splash") {
            tap(window_, window_.rect().center());
        } else if (path == "scenes/main_menu") {
            QAbstractButton* go = card_button("MenuContinue");
            if (!go) go = card_button("MenuStart");
            if (go) tap(window_, go->mapTo(&window_, go->rect().center()));
        } else if (path == "scenes/store" && screen) {
            auto* tutorial = screen->findChild<dvl::ui::TutorialOverlay*>();
            if (!tutorial) {
                tell("loaded " + std::to_string(fingerprint(window_.game().state())));
                next();
                return;
            }
            if (QAbstractButton* close = tutorial->close_button(); shown(close))
                tap(window_, close->mapTo(&window_, close->rect().center()));
        }
        QTimer::singleShot(20, &window_, [this] { start(); });
    }

  private:
    void next() {
        const int wait = std::uniform_int_distribution<int>(20, 90)(pick_);
        QTimer::singleShot(wait, &window_, [this] { play(); });
    }

    QAbstractButton* card_button(const char* name) const {
        QWidget* screen = window_.current_screen();
        auto* b = screen ? screen->findChild<QAbstractButton*>(name) : nullptr;
        return shown(b) && b->isEnabled() ? b : nullptr;
    }

    // Opens the product card of the first product on the shelves.
    bool open_card() {
        QWidget* screen = window_.current_screen();
        if (!screen) return false;
        for (PaintedCard* card : screen->findChildren<PaintedCard*>()) {
            if (!shown(card)) continue;
            for (int i = 0; i < card->action_count(); ++i) {
                if (!card->action(i).id.startsWith("open:")) continue;
                bring_into_view(card);
                QCoreApplication::processEvents();
                tap(window_, card->mapTo(&window_, card->action_rect(i).center()));
                return true;
            }
        }
        return false;
    }

    void play() {
        QAbstractButton* plus = card_button("CardPricePlus");
        if (!plus) {
            open_card();
        } else {
            static const char* const taps[] = {"CardPricePlus", "CardPriceMinus", "CardPricePlus",
                                               "CardQtyPlus", "CardOrder"};
            const int which = std::uniform_int_distribution<int>(0, 4)(pick_);
            if (QAbstractButton* b = card_button(taps[which])) {
                tap(window_, b->mapTo(&window_, b->rect().center()));
            }
            ++steps_;
            tell("step " + std::to_string(steps_) + " " +
                 std::to_string(fingerprint(window_.game().state())));
            if (steps_ == close_after_) {
                window_.close();
                return;
            }
        }
        next();
    }

    dvl::app::AppWindow& window_;
    std::mt19937 pick_;
    int close_after_;
    int steps_ = 0;
};

int env_int(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value ? std::atoi(value) : fallback;
}

}  // namespace

int main(int argc, char** argv) {
    Player* player = nullptr;
    const int code = dvl::app::run_game(argc, argv, [&player](QWidget& window) {
        player = new Player(static_cast<dvl::app::AppWindow&>(window),
                            static_cast<unsigned>(env_int("DVL_PLAY_SEED", 1)),
                            env_int("DVL_PLAY_CLOSE_AFTER", -1));
        player->start();
    });
    delete player;
    return code;
}
