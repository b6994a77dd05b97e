/*
 * Builds the tech tree and the table of events. A tech carries its game effects as an ordered JSON
 * object, put together by a small helper that can be nested, and names its prerequisites by the
 * ids of other techs in the same list. Its branch title is not written in the table but fetched
 * from the catalog while the record is made. Events are flat records whose consequences appear
 * here only as a kind, a chance, a duration and texts.
 */
#include <initializer_list>
#include <utility>

#include "content/catalog.h"
#include "content/tables.h"

namespace dvl::tables {

namespace {

using Effects = nlohmann::ordered_json;

// Makes a tech record from positional arguments: cost is followed by days and then tier, two ints
// that are easy to swap. The underscore in requires_ avoids the C++20 keyword `requires`.
TechData tech(std::string id, std::string title, std::string icon, std::string branch, double cost,
              int days, int tier, std::vector<std::string> requires_, Effects effects,
              std::string color, std::string description) {
    TechData t;
    t.id = std::move(id);
    t.title = std::move(title);
    t.icon = std::move(icon);
    // Has to come before the next line, which moves the branch id away; the other way round, the
    // title would be looked up for a moved-from string. The lookup must also answer without the
    // finished tech table, since that table is still being filled at this point.
    t.branch_title = std::string(Catalog::branch_title(branch));
    t.branch = std::move(branch);
    t.cost = cost;
    t.days = days;
    t.tier = tier;
    t.requires_ = std::move(requires_);
    t.effects = std::move(effects);
    t.color = std::move(color);
    t.description = std::move(description);
    return t;
}

// An effects object whose keys keep the order written here.
Effects effects(std::initializer_list<std::pair<const char*, Effects>> entries) {
    // Starting from an explicit object makes an empty list come out as {} and not as JSON null.
    Effects out = Effects::object();
    // Entries are copied, since the elements of an initializer_list are const. If a key is
    // repeated, the later value replaces the earlier one but stays at the first one's position.
    for (const auto& [key, value] : entries) out[key] = value;
    return out;
}

// Makes an event record. id names the entry and kind names its type: they are the same for most
// events, but "supplier_delay" has the kind "delivery_delay", so one cannot stand in for the
// other.
EventEntry event(std::string id, std::string title, std::string icon, std::string kind,
                 double chance, bool danger, int duration, std::string color,
                 std::string reward_hint, std::string description) {
    EventEntry e;
    e.id = std::move(id);
    e.title = std::move(title);
    e.icon = std::move(icon);
    e.kind = std::move(kind);
    // A fraction, not percent: 0.12 is 12%.
    e.chance = chance;
    e.danger = danger;
    e.duration = duration;
    e.color = std::move(color);
    e.reward_hint = std::move(reward_hint);
    e.description = std::move(description);
    return e;
}

}  // namespace

// Effect values are changes relative to the normal level, not complete multipliers: a demand_mult
// of 0.05 is described as 5% more demand, and a spoilage_mult of -0.2 as 20% less loss. Writing
// 1.05 would therefore mean 105% more. The descriptions repeat these figures, so edit both. The
// keys are plain strings and the compiler will not catch a misspelled one.
std::vector<TechData> build_techs() {
    // Each prerequisite is listed before the tech that needs it and sits in a lower tier: flyers
    // (tier 1) comes before loyalty (tier 2), delivery (2) before store_app (3). Keep new entries
    // to that order and free of cycles, or a tech could never be reached. Effects can nest:
    // category_demand holds an object of its own that maps category ids to changes, so fresh_zone
    // gives vegetables 0.15 and dairy 0.05, and delicatessen has a further dairy entry of 0.1.
    return {
        tech("household_shelf", "Полка бытовой химии", "◈", "assortment", 600.0, 1, 1, {},
             effects({{"unlock_category", "household"}}), "#C7A0FF",
             "Открывает категорию «Бытовая химия» с товарами, которые не портятся."),
        tech("fresh_zone", "Свежая зона", "✿", "assortment", 1100.0, 2, 2, {},
             effects({{"category_demand", effects({{"vegetables", 0.15}, {"dairy", 0.05}})}}),
             "#6FDD8C", "Спрос на овощи и фрукты растёт на 15%, а на молочку — на 5%."),
        tech("delicatessen", "Гастрономия", "◉", "assortment", 2600.0, 3, 3, {"fresh_zone"},
             effects({{"demand_mult", 0.06}, {"category_demand", effects({{"dairy", 0.1}})}}),
             "#7EC8FF", "Общий спрос растёт на 6%, а спрос на молочку — ещё на 10%."),
        tech("fridge", "Холодильная витрина", "▥", "equipment", 900.0, 1, 1, {},
             effects({{"shelf_life_mult", 0.3}}), "#7EC8FF",
             "Товары хранятся на 30% дольше, а счёт за электричество растёт на 9 "
             "₽ "
             "в "
             "день."),
        tech("warehouse", "Мини-склад", "▦", "equipment", 1700.0, 2, 2, {},
             effects({{"spoilage_mult", -0.2}}), "#FFC45C", "Потери от порчи сокращаются на 20%."),
        tech("self_checkout", "Касса самообслуживания", "▤", "equipment", 2400.0, 2, 3, {"fridge"},
             effects({{"service_mult", 0.2}}), "#35E27B",
             "Скорость обслуживания покупателей растёт на 20%."),
        tech("flyers", "Листовки у подъезда", "✦", "marketing", 500.0, 1, 1, {},
             effects({{"demand_mult", 0.05}}), "#FFC45C",
             "Соседи узнают о магазине, и спрос на все товары растёт на 5%."),
        tech("loyalty", "Карта лояльности", "★", "marketing", 1300.0, 2, 2, {"flyers"},
             effects({{"demand_mult", 0.08}}), "#FF9D6C",
             "Постоянные покупатели возвращаются чаще, и спрос растёт на 8%."),
        tech("delivery", "Доставка на дом", "➤", "marketing", 2000.0, 2, 2, {},
             effects({{"online_share", 0.12}}), "#6FE7D8",
             "Заказы на дом добавляют 12% к продажам в виде онлайн-выручки."),
        tech("store_app", "Приложение магазина", "◫", "marketing", 3600.0, 3, 3, {"delivery"},
             effects({{"demand_mult", 0.1}}), "#7EC8FF",
             "Заказы через приложение поднимают спрос на все товары на 10%."),
        tech("training", "Обучение персонала", "◆", "operations", 1400.0, 2, 2, {},
             effects({{"service_mult", 0.1}}), "#35E27B",
             "Обученные сотрудники обслуживают покупателей на 10% быстрее."),
        tech("loss_control", "Контроль потерь", "▣", "operations", 1100.0, 1, 1, {},
             effects({{"spoilage_mult", -0.25}}), "#C7A0FF",
             "Учёт сроков годности сокращает потери от порчи на 25%."),
        tech("tax_opt", "Оптимизация налогов", "▥", "operations", 2200.0, 2, 2, {"loss_control"},
             effects({{"tax_mult", -0.2}}), "#FFC45C", "Налог с выручки снижается на 20%."),
    };
}

// The chances belong to each event separately and are not shares of a whole: together they come to
// 0.62, not 1. Only the festival is marked as not dangerous. Figures in the texts, such as the 20%
// price rise or the 140 ₽ repair, have no field in the entry, so a change to the rule behind them
// must be repeated here by hand.
std::vector<EventEntry> build_events() {
    return {
        event("inspection", "Проверка качества", "⚠", "inspection", 0.12, true, 1, "#FF5D6C",
              "Можно отменить за рекламу",
              "В магазин пришла проверка: за каждую просроченную единицу растёт штраф, а "
              "репутация падает."),
        event("price_spike", "Скачок цен", "◆", "price_spike", 0.12, true, 2, "#FFC45C",
              "Закупитесь заранее",
              "Оптовые цены выросли на 20%: пока скачок не пройдёт, закупки обходятся дороже."),
        event("festival", "Фестиваль района", "✦", "festival", 0.12, false, 2, "#35E27B",
              "Отличный момент для акции",
              "В районе праздник: покупателей больше обычного, и спрос на все товары растёт."),
        event("fridge_break", "Поломка холодильника", "▥", "fridge_break", 0.08, true, 1, "#7EC8FF",
              "Ремонт за 140 ₽",
              "Сломался холодильник: часть молочки испортится, если не оплатить ремонт."),
        event("theft", "Недостача", "◆", "theft", 0.1, true, 1, "#FF5D6C",
              "Часть потерь придётся принять",
              "При пересчёте кассы выявилась недостача: магазин теряет деньги и немного "
              "репутации."),
        event("supplier_delay", "Задержка поставки", "➤", "delivery_delay", 0.08, true, 1,
              "#FF9D6C", "Можно ускорить за рекламу",
              "У поставщиков перебои с машинами, и заказы срываются чаще обычного."),
    };
}

}  // namespace dvl::tables
