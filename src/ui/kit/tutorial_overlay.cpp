/*
 * Shows a short introduction as a modal card over the parent widget and turns its pages in place.
 * open() builds the frame and the empty column once, then build_page() fills that column for the
 * current page, and next() and back() move the page number and fill it again. Closing, skipping,
 * Escape and the button of the last page all end in finish(), which stores the seen flag, emits
 * finished and schedules the widget's deletion. The page number is the shared state: it has to be
 * within the table before build_page() runs.
 */
#include "ui/kit/tutorial_overlay.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "game/game_state.h"
#include "services/game.h"
#include "services/save_manager.h"
#include "ui/kit/sheet.h"
#include "ui/kit/ui_factory.h"

namespace dvl::ui {

// The table is built on the first call and shared by every overlay. Its rows must match
// PAGE_COUNT: an extra row does not compile, while a missing one would leave null text pointers in
// the last page.
const std::array<TutorialOverlay::Page, TutorialOverlay::PAGE_COUNT>& TutorialOverlay::pages() {
    static const std::array<Page, PAGE_COUNT> table{{
        {"◉", "Твой магазин",
         "Это твоя лавка у дома: три полки, немного денег и большие планы. Цель — вырасти в сеть "
         "магазинов и обогнать конкурентов по доле рынка.",
         "Здесь нет таймеров и ожиданий: день идёт дальше, только когда ты сам нажимаешь кнопку."},
        {"▤", "Полки и товар",
         "Нажми на пустое место на полке и выбери товар. Он продаётся каждый день, пока не "
         "закончится на полке или не истечёт его срок годности.",
         "Полок мало, поэтому ставь товары, которые приносят больше прибыли, и следи за спросом."},
        {"➤", "Поставки",
         "Заказывай товар у поставщиков в разделе «Поставки». Дешёвые поставщики везут медленно, "
         "а быстрые берут дороже — выбирай по ситуации.",
         "У каждого поставщика есть минимальный заказ, а за большой объём он даёт скидку."},
        {"₽", "Деньги и день",
         "В кассе видно, сколько у тебя денег. Кнопка «Открыть день» запускает торговлю: "
         "продажи, аренда, электричество и зарплаты персоналу.",
         "После дня читай отчёт. Если прибыль мала, проверь цены, остатки на полках и списания."},
        {"✦", "Развитие",
         "Нанимай людей, изучай технологии, запускай акции и открывай филиалы. Рекламные ролики "
         "с бонусами смотри только по желанию.",
         "Кнопка «?» снова откроет обучение, а баннеры бывают только в меню и в настройках."},
    }};
    return table;
}

TutorialOverlay::TutorialOverlay(dvl::Game& game, QWidget* parent) : QWidget(parent), game_(game) {
    setObjectName("TutorialOverlay");
    setAttribute(Qt::WA_NoMousePropagation);
    // The parent's resizes are watched because the overlay sits in no layout that would stretch
    // it.
    if (parent) parent->installEventFilter(this);
}

bool TutorialOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // False lets the parent go on to handle its own resize.
    return false;
}

// A press that no child took stops here instead of reaching the screen beneath.
void TutorialOverlay::mousePressEvent(QMouseEvent* event) {
    event->accept();
}

void TutorialOverlay::open(int start_page) {
    // Any number is accepted: -1 opens page 0 and 9 opens page 4.
    page_ = std::clamp(start_page, 0, PAGE_COUNT - 1);
    UiTheme::apply(this);
    // The geometry is set before the card is made, since the card's width limit below is taken
    // from width().
    if (parentWidget()) setGeometry(parentWidget()->rect());
    // Opening again replaces the earlier layer. Direct children are enough, as each takes its own
    // descendants with it.
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        child->deleteLater();
    Sheet* sheet = UiFactory::overlay(this);
    // Escape is the card's own close button.
    sheet->set_escape([this] { finish(); });
    layer_ = sheet;
    KitPanel* card = UiFactory::panel("dialog");
    card->setObjectName("TutorialCard");
    card->setMinimumWidth(334);
    // The upper limit never drops below the minimum: an overlay 400 wide gives 368, one 350 wide
    // would give 318 and so gets 334.
    card->setMaximumWidth(std::max(334, width() - 32));
    column_ = UiFactory::vbox(12);
    card->body()->addLayout(column_);
    static_cast<QVBoxLayout*>(layer_->layout())->addWidget(card, 0, Qt::AlignCenter);
    build_page();
    raise();
    show();
    // This follows raise(), which has just put the overlay above its siblings.
    UiFactory::raise_toasts(this);
}

// Replaces everything in the column, so the button and label pointers are assigned anew each time;
// one fetched before a page turn belongs to the old page.
void TutorialOverlay::build_page() {
    clear_layout(column_);
    const Page& page = pages()[static_cast<std::size_t>(page_)];

    QHBoxLayout* top = UiFactory::hbox(8);
    top->addWidget(UiFactory::chip("ОБУЧЕНИЕ", UiFactory::p("accent")));
    top->addWidget(UiFactory::expander(), 1);
    close_ = UiFactory::icon_button("×", 48, "icon");
    close_->setObjectName("TutorialClose");
    connect(close_, &QPushButton::clicked, this, &TutorialOverlay::finish);
    top->addWidget(close_);
    column_->addLayout(top);

    KitPanel* art = new KitPanel(UiTheme::tinted_panel_style(UiFactory::p("primary"), 0.1, 24));
    art->setMinimumHeight(96);
    art->body()->addWidget(
        UiFactory::label(page.icon, 50, UiFactory::p("primary"), Qt::AlignCenter));
    column_->addWidget(art);

    title_ = UiFactory::title(page.title, 25);
    title_->setAlignment(Qt::AlignCenter);
    column_->addWidget(title_);

    QLabel* body = UiFactory::label(page.body, 16, UiFactory::p("text"), Qt::AlignLeft, true);
    // A short text still takes this height, which evens out the pages.
    body->setMinimumHeight(96);
    body->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column_->addWidget(body);

    KitPanel* tip = UiFactory::panel("soft");
    QHBoxLayout* tip_row = UiFactory::hbox(8);
    QLabel* star = UiFactory::label("✦", 18, UiFactory::p("accent"));
    star->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    tip_row->addWidget(star, 0, Qt::AlignTop);
    tip_row->addWidget(
        UiFactory::label(page.tip, 13, UiFactory::p("text_dim"), Qt::AlignLeft, true), 1);
    tip->body()->addLayout(tip_row);
    column_->addWidget(tip);

    QHBoxLayout* progress_row = UiFactory::hbox(8);
    // Pages count from 0 but are shown from 1: page 0 reads "1 из 5" and page 4 fills the bar.
    progress_row->addWidget(UiFactory::progress(page_ + 1, PAGE_COUNT, 7, UiFactory::p("primary")),
                            1);
    progress_label_ = UiFactory::label(QString("%1 из %2").arg(page_ + 1).arg(PAGE_COUNT), 12,
                                       UiFactory::p("text_muted"));
    progress_row->addWidget(progress_label_);
    column_->addLayout(progress_row);

    QHBoxLayout* buttons = UiFactory::hbox(8);
    back_ = UiFactory::button("Назад", "ghost", 52, 16);
    back_->setObjectName("TutorialBack");
    back_->setEnabled(page_ > 0);
    const bool last = page_ == PAGE_COUNT - 1;
    next_ = UiFactory::button(last ? "Начать играть" : "Далее", "primary", 52, 16);
    next_->setObjectName("TutorialNext");
    for (KitButton* b : {back_.data(), next_.data()}) {
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        buttons->addWidget(b, 1);
    }
    connect(back_, &QPushButton::clicked, this, &TutorialOverlay::back);
    connect(next_, &QPushButton::clicked, this, &TutorialOverlay::next);
    column_->addLayout(buttons);

    skip_ = UiFactory::button("Пропустить обучение", "ghost", 48, 14);
    skip_->setObjectName("TutorialSkip");
    connect(skip_, &QPushButton::clicked, this, &TutorialOverlay::finish);
    column_->addWidget(skip_);
}

void TutorialOverlay::next() {
    if (done_) return;
    // On page 3 this moves to page 4; on page 4 it finishes instead.
    if (page_ >= PAGE_COUNT - 1) {
        finish();
        return;
    }
    ++page_;
    build_page();
}

void TutorialOverlay::back() {
    // The guard also covers direct calls, which the disabled button cannot stop.
    if (done_ || page_ == 0) return;
    --page_;
    build_page();
}

void TutorialOverlay::finish() {
    // Several controls lead here, so only the first call has an effect.
    if (done_) return;
    done_ = true;
    // The whole record is copied and one field changed, so the other settings are written back as
    // they were.
    SettingsRecord settings = game_.state().data().settings;
    settings.tutorial_seen = true;
    game_.state().set_settings(settings);
    // Without a save manager the flag is set in the game state only.
    if (SaveManager* save = game_.save()) save->save_ui_settings();
    Q_EMIT finished();
    // Deletion waits for the event loop because the caller is often a click on one of this
    // widget's own buttons, which must outlive its signal.
    QTimer::singleShot(0, this, [this] { deleteLater(); });
}

}  // namespace dvl::ui
