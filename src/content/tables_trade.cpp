/*
 * Builds the people and firms around the shop: suppliers, staff roles and rival chains, along with
 * the name lists and the player's tips. Suppliers, roles and rivals pass through helpers that turn
 * positional arguments into named fields; a supplier's many numbers travel together in one struct.
 * The names and tips are bare lists of text with no ids, so an entry is known only by its
 * position.
 */
#include <utility>

#include "content/tables.h"

namespace dvl::tables {

namespace {

// The numeric side of a supplier, filled by position from a braced list. Braces forbid narrowing,
// so a fraction such as 0.93 landing in one of the two int members fails to compile; two doubles
// swapped with each other go unnoticed.
struct SupplierTerms {
    // Relative to ordinary prices, which are the city wholesaler's 1.0: the farm's 0.93 is 7%
    // cheaper, the express supplier's 1.18 is 18% dearer.
    double price_mult;
    int delivery_days;
    // A fraction up to 1: from the farm's 0.9, which sometimes brings an incomplete order, to 0.99
    // for express.
    double reliability;
    double min_order;
    // The order sum in roubles from which bulk_discount counts. Express has 9999 here together
    // with a discount of 0, so even an order that large gains nothing.
    double bulk_threshold;
    // A fraction of the order: with the network's 0.07, an order of 300 ₽ saves 21 ₽.
    double bulk_discount;
    double contract_cost;
    int unlock_level;
    // Tied to how long the goods keep: the farm's 1.1 is described as 10% longer, and the 0.95 of
    // express as slightly shorter.
    double quality;
};

// Copies the terms field by field, so the temporary made from the braced list need only last for
// the call.
SupplierData supplier(std::string id, std::string title, std::string icon, std::string tagline,
                      const SupplierTerms& terms, std::vector<std::string> categories,
                      std::string color, std::string description) {
    SupplierData s;
    s.id = std::move(id);
    s.title = std::move(title);
    s.icon = std::move(icon);
    s.tagline = std::move(tagline);
    s.price_mult = terms.price_mult;
    s.delivery_days = terms.delivery_days;
    s.reliability = terms.reliability;
    s.min_order = terms.min_order;
    s.bulk_threshold = terms.bulk_threshold;
    s.bulk_discount = terms.bulk_discount;
    s.contract_cost = terms.contract_cost;
    s.unlock_level = terms.unlock_level;
    s.quality = terms.quality;
    // An empty list means no restriction: the city and network suppliers pass {} and are described
    // as carrying the whole range. Only the farm lists its categories, and the supplier lists in
    // build_products have to agree with that.
    s.categories = std::move(categories);
    s.color = std::move(color);
    s.description = std::move(description);
    return s;
}

// Describes a role by means of an employee record. The id goes into the `role` field, and nothing
// here sets a person's name or skill.
EmployeeData role(std::string id, std::string title, std::string icon, double base_salary,
                  double base_speed, std::string color, std::string description) {
    EmployeeData e;
    e.role = std::move(id);
    e.title = std::move(title);
    e.icon = std::move(icon);
    e.base_salary = base_salary;
    e.base_speed = base_speed;
    e.color = std::move(color);
    e.description = std::move(description);
    return e;
}

// Eight of the ten arguments are strings, so a swapped pair still compiles. strategy is the id for
// code and strategy_title the text for the player; change them together.
CompetitorEntry competitor(std::string id, std::string title, std::string icon, std::string color,
                           std::string strategy, std::string strategy_title, double share,
                           double aggression, std::string last_action, std::string description) {
    CompetitorEntry c;
    c.id = std::move(id);
    c.title = std::move(title);
    c.icon = std::move(icon);
    c.color = std::move(color);
    c.strategy = std::move(strategy);
    c.strategy_title = std::move(strategy_title);
    // A fraction of the market. The three chains hold 0.33, 0.28 and 0.27, together 0.88, which
    // leaves 0.12 outside them.
    c.share = share;
    c.aggression = aggression;
    c.last_action = std::move(last_action);
    c.description = std::move(description);
    return c;
}

}  // namespace

// The ids are the ones that build_products puts into its supplier lists. Read the braces in the
// order of SupplierTerms: for the farm, price 0.93, 2 days, reliability 0.9, minimum order 70,
// discount threshold 250, discount 0.04, free contract, level 1, quality 1.1. Most of these
// figures return in the taglines and descriptions, which must follow any change.
std::vector<SupplierData> build_suppliers() {
    return {
        supplier("farm", "Фермерский двор", "▦", "Дешевле всех, но ждать два дня",
                 {0.93, 2, 0.9, 70.0, 250.0, 0.04, 0.0, 1, 1.1}, {"dairy", "bakery", "vegetables"},
                 "#6FDD8C",
                 "Самые низкие цены и свежие продукты, которые хранятся на 10% дольше. Зато "
                 "возит только молочку, хлеб и овощи, едет два дня и порой привозит не всё."),
        supplier("city", "Городской опт", "◫", "Баланс цены и скорости",
                 {1.0, 1, 0.97, 120.0, 400.0, 0.05, 0.0, 1, 1.0}, {}, "#7EC8FF",
                 "Надёжный оптовик со всем ассортиментом и доставкой на следующий день. Цены "
                 "обычные, а скидка за объём начинается только с 400 "
                 "₽."),
        supplier(
            "network", "СетьДистрибуция", "▣", "Скидки за объём и широкий ассортимент",
            {1.06, 1, 0.95, 50.0, 300.0, 0.07, 250.0, 2, 1.02}, {}, "#FFC45C",
            "Лучшая скидка за объём — 7% с заказа от 300 ₽ — и "
            "весь "
            "ассортимент. "
            "Цены "
            "немного выше обычных, а контракт стоит денег."),
        supplier("express", "Экспресс-Поставка", "➤", "Привезёт за день, но дорого",
                 {1.18, 1, 0.99, 30.0, 9999.0, 0.0, 450.0, 3, 0.95}, {}, "#FF5D6C",
                 "Привозит на следующий день почти без сбоев и берёт заказы от 30 "
                 "₽. "
                 "Зато "
                 "дороже всех, скидок за объём не даёт, а товар хранится чуть меньше."),
    };
}

// Salary comes before speed. The 7% of capacity per skill level is stated only in the seller's
// text and has no field here.
std::vector<EmployeeData> build_roles() {
    return {
        role("seller", "Продавец", "●", 36.0, 1.0, "#35E27B",
             "Обслуживает покупателей на кассе. Каждый уровень навыка добавляет 7% к "
             "пропускной способности."),
        role("loader", "Грузчик", "▤", 30.0, 0.9, "#7EC8FF",
             "Разгружает поставки и выкладывает товар. Ускоряет доставку и не даёт полкам "
             "пустеть."),
        role("manager", "Менеджер", "◆", 55.0, 0.8, "#FFC45C",
             "Следит за сроками годности. Каждый уровень навыка сокращает потери от порчи."),
    };
}

// The id "network" also belongs to a supplier; the two are unrelated entries in separate tables.
std::vector<CompetitorEntry> build_competitors() {
    return {
        competitor("network", "СетьМаркет", "▣", "#FF5D6C", "dumping", "Демпинг", 0.33, 0.8,
                   "Скидки на молочку",
                   "Крупная сеть, которая режет цены на базовые товары. Переманивает "
                   "покупателей дешёвым молоком и хлебом."),
        competitor("gorodok", "Городок", "◫", "#7EC8FF", "expansion", "Экспансия", 0.28, 0.55,
                   "Новый магазин через дорогу",
                   "Открывает новые магазины в жилых кварталах. Чем ближе их точка к дому "
                   "покупателя, тем реже он заходит к вам."),
        competitor("discount24", "Дискаунт 24", "◈", "#FFC45C", "marketing", "Маркетинг", 0.27,
                   0.65, "Акция «2 по цене 1»",
                   "Делает ставку на громкую рекламу и акции. Сильнее всего переманивает "
                   "покупателей по выходным."),
    };
}

// Women's and men's names alternate, starting with a woman's at index 0, and build_surnames
// follows the same pattern. Russian surnames agree in gender, so a first name and a surname fit
// when both indices are even or both odd. Both lists have an even length, which keeps this true
// when one counter wraps over each: 13 gives Николай (13 % 16 = 13) and Петров (13 % 12 = 1). Add
// names in pairs to preserve it.
std::vector<std::string> build_first_names() {
    return {"Анна",    "Сергей", "Ольга", "Дмитрий", "Елена",    "Андрей",  "Наталья", "Алексей",
            "Татьяна", "Михаил", "Ирина", "Павел",   "Светлана", "Николай", "Юлия",    "Игорь"};
}

std::vector<std::string> build_surnames() {
    return {"Иванова",  "Петров", "Смирнова", "Кузнецов", "Соколова", "Попов",
            "Лебедева", "Козлов", "Новикова", "Морозов",  "Волкова",  "Орлов"};
}

// Tips quote rules defined elsewhere: the 30% longer shelf life is the 0.3 in the "fridge" tech,
// and has to be changed with it.
std::vector<std::string> build_tips() {
    return {
        "Просрочка бьёт по репутации сильнее, чем по кошельку: скоропортящееся заказывайте "
        "понемногу.",
        "Больше всего покупателей приходит в субботу и по вечерам: к этому времени полки "
        "должны быть полными.",
        "Продавец ускоряет обслуживание, грузчик — поставки, а менеджер сокращает потери от "
        "порчи.",
        "Скидка за объём часто окупает лишний заказ: проверьте порог поставщика перед "
        "оформлением.",
        "Технология «Холодильная витрина» продлевает срок годности товаров на 30%.",
        "Реклама за бонусы всегда добровольна: смотрите её, только когда награда действительно "
        "нужна.",
    };
}

}  // namespace dvl::tables
