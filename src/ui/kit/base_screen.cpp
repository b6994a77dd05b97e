#include "ui/kit/base_screen.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QScrollBar>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "game/action_result.h"
#include "game/game_state.h"
#include "services/game.h"
#include "services/sound_cues.h"
#include "ui/kit/screen_shell.h"
#include "ui/kit/touch_scroll_container.h"
#include "ui/kit/tutorial_overlay.h"
#include "ui/kit/ui_factory.h"

namespace dvl::ui {

BaseScreen::BaseScreen(dvl::Game& game, QString path, QWidget* parent)
    : QWidget(parent), game_(game), path_(std::move(path)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

BaseScreen::~BaseScreen() {
    leave();
}

bool BaseScreen::is_live() const {
    return entered_ && !left_ && isVisible();
}

void BaseScreen::enter() {
    if (entered_) return;
    entered_ = true;
    UiTheme::apply(this);
    build_shell();
    GameState& state = game_.state();
    changed_conn_ = state.state_changed.connect([this] { on_state_changed(); });
    notify_conn_ =
        state.notification.connect([this](const std::string& text, const std::string& tone) {
            on_notification(QString::fromStdString(text), QString::fromStdString(tone));
        });
    build_page();
    refresh();
    // A new page starts at the top; no layout is forced for that, the offset is 0 already.
    scroll_->verticalScrollBar()->setValue(0);
    QTimer::singleShot(0, this, [this] { scroll_->verticalScrollBar()->setValue(0); });
}

void BaseScreen::leave() {
    left_ = true;
    changed_conn_.disconnect();
    notify_conn_.disconnect();
}

void BaseScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    enter();
}

void BaseScreen::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A hide the window system caused (minimising) keeps the screen; one the application
    // caused means the screen is being taken out.
    if (!event->spontaneous() && entered_) leave();
}

void BaseScreen::build_shell() {
    // In the game's window the backdrop and the bottom bar are the window's.
    ScreenShell* shell = dynamic_cast<ScreenShell*>(window());
    if (!shell) {
        Backdrop* backdrop = UiFactory::background();
        backdrop->setParent(this);
        backdrop->lower();
        backdrop->show();
    }
    const QMargins inset = UiFactory::safe_insets(this);
    auto* column = new QVBoxLayout(this);
    const QMargins margins = screen_margins();
    column->setContentsMargins(margins.left() + inset.left(), margins.top() + inset.top(),
                               margins.right() + inset.right(), margins.bottom() + inset.bottom());
    column->setSpacing(10);
    if (has_header()) column->addWidget(build_header());
    scroll_ = UiFactory::scroll();
    column->addWidget(scroll_, 1);
    const QString nav = get_nav_id();
    if (!nav.isEmpty())
        column->addWidget(shell ? shell->lend_bottom_bar(nav) : UiFactory::bottom_nav(nav));
}

QWidget* BaseScreen::build_header() {
    header_box_ = new QWidget;
    header_box_->setObjectName("Header");
    header_box_->setMinimumHeight(48);
    QHBoxLayout* row = UiFactory::hbox(10);
    header_box_->setLayout(row);
    if (has_back_button()) {
        KitButton* back = UiFactory::icon_button("←", 48, "secondary");
        back->setObjectName("HeaderBack");
        back->setToolTip("Назад");
        connect(back, &QPushButton::clicked, this, [] { UiFactory::go_back(); });
        row->addWidget(back);
    }
    QVBoxLayout* titles = UiFactory::vbox(1);
    titles->addStretch(1);
    QLabel* heading = UiFactory::title(get_screen_title(), 26);
    heading->setObjectName("HeaderTitle");
    titles->addWidget(heading);
    const QString subtitle = get_screen_subtitle();
    if (!subtitle.isEmpty()) {
        subtitle_ = UiFactory::label(subtitle, 13, UiFactory::p("text_dim"), Qt::AlignLeft, true);
        subtitle_->setObjectName("HeaderSubtitle");
        titles->addWidget(subtitle_);
    }
    titles->addStretch(1);
    row->addLayout(titles, 1);
    KitButton* help = UiFactory::icon_button("?", 48, "secondary");
    help->setObjectName("HeaderHelp");
    help->setToolTip("Обучение и подсказки");
    connect(help, &QPushButton::clicked, this, &BaseScreen::open_tutorial);
    row->addWidget(help);
    KitButton* settings = UiFactory::icon_button("≡", 48, "icon");
    settings->setObjectName("HeaderSettings");
    settings->setToolTip("Настройки");
    connect(settings, &QPushButton::clicked, this, &BaseScreen::open_settings);
    row->addWidget(settings);
    return header_box_;
}

TutorialOverlay* BaseScreen::open_tutorial() {
    if (findChild<TutorialOverlay*>(QString(), Qt::FindDirectChildrenOnly)) return nullptr;
    auto* tutorial = new TutorialOverlay(game_, this);
    tutorial->open(0);
    return tutorial;
}

void BaseScreen::open_settings() {
    // On the settings themselves the button leads nowhere: storing them as their own way back
    // would leave "back" with nowhere to go.
    if (path_ == UiFactory::SETTINGS_SCENE) return;
    if (!path_.isEmpty()) game_.state().set_return_scene(path_.toStdString());
    UiFactory::navigate(UiFactory::SETTINGS_SCENE);
}

void BaseScreen::on_state_changed() {
    if (!is_live() || refresh_queued_) return;
    refresh_queued_ = true;
    QTimer::singleShot(0, this, [this] {
        refresh_queued_ = false;
        if (is_live()) refresh();
    });
}

void BaseScreen::on_notification(const QString& text, const QString& tone) {
    UiFactory::toast(this, text, tone);
    heard_.emplace_back(text, tone);
    if (heard_queued_) return;
    heard_queued_ = true;
    QTimer::singleShot(0, this, [this] {
        heard_queued_ = false;
        heard_.clear();
    });
}

void BaseScreen::act(const ActionResult& result, const QString& fallback, const QString& tone) {
    // Only what the player tried is heard refused; the game's own bad news has sounds of its own.
    if (!result.ok) {
        if (dvl::SoundCues* cues = game_.sound_cues()) cues->player_cue(dvl::SoundCue::REFUSAL);
    }
    const QString text = result.message.empty() ? fallback : QString::fromStdString(result.message);
    const QString shown_tone = tone.isEmpty() ? QString(result.ok ? "good" : "bad") : tone;
    const bool said = std::any_of(heard_.begin(), heard_.end(), [&](const auto& heard) {
        const auto& [heard_text, heard_tone] = heard;
        if (heard_text == text) return true;
        // A refusal is always answered: it is the player's only word on why nothing happened.
        return result.ok && heard_tone != "bad";
    });
    // What was heard belongs to this action; the next one in the same event starts afresh.
    heard_.clear();
    if (said || text.isEmpty()) return;
    UiFactory::toast(this, text, shown_tone);
}

void BaseScreen::set_scroll_now(int offset) {
    if (!scroll_) return;
    // The scroll area sizes the page for its width now (which lays the page out), so the bar's
    // range knows the new height before the offset is set.
    QEvent relayout(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(scroll_, &relayout);
    QScrollBar* bar = scroll_->verticalScrollBar();
    bar->setValue(std::clamp(offset, 0, std::max(0, bar->maximum())));
}

void BaseScreen::build_page() {
    // The page is filled while it is still off screen and then put in place whole: Qt shows a
    // hidden tree in one pass, but a widget added to a page already shown one at a time.
    auto* page = new QWidget;
    page->setObjectName("Page");
    // The page is never wider than the scroll area: a line too long for the phone is cut, not
    // the whole page pushed off the right edge.
    page->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    content_ = UiFactory::vbox(12);
    page->setLayout(content_);
    building_ = true;
    build_content(content_);
    building_ = false;
    // The old page leaves the tree at once and is freed after the event, so a page button
    // whose click asked for the rebuild is not destroyed under its own feet.
    if (QWidget* old = scroll_->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    content_widget_ = page;
    scroll_->setWidget(page);
}

void BaseScreen::rebuild() {
    if (building_ || !content_) return;
    scroll_offset_ = scroll_->verticalScrollBar()->value();
    build_page();
    const int offset = scroll_offset_;
    set_scroll_now(offset);
    QTimer::singleShot(0, this, [this, offset] { set_scroll_now(offset); });
}

}  // namespace dvl::ui
