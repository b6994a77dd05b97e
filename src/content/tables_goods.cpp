/*
 * Builds the goods half of the content: categories, products and shelves, each returned as a fresh
 * vector written out in code. Categories and shelves pass straight through small helpers, while
 * products start as compact rows that a loop expands into full records. The categories have to
 * exist first, because each product copies its icon from the category whose id it names. Plain
 * string ids tie the tables together: a product's category, its supplier list and its required
 * tech must be spelled exactly as in the tables that define them.
 */
#include <algorithm>
#include <utility>

#include "content/tables.h"

namespace dvl::tables {

namespace {

CategoryEntry category(std::string id, std::string title, std::string short_, std::string icon,
                       std::string color, double base_demand, double spring, double summer,
                       double autumn, double winter, std::string description) {
    CategoryEntry c;
    c.id = std::move(id);
    c.title = std::move(title);
    // The trailing underscore is there because `short` is a C++ keyword.
    c.short_ = std::move(short_);
    c.icon = std::move(icon);
    c.color = std::move(color);
    c.base_demand = base_demand;
    // The position of each multiplier becomes a text key here, so code that asks for a season has
    // to use these exact lowercase spellings.
    c.seasons = {{"spring", spring}, {"summer", summer}, {"autumn", autumn}, {"winter", winter}};
    c.description = std::move(description);
    return c;
}

// One line of the product table, filled by position, so the order of the members is the order of
// the columns. The texts are string literals and live as long as the program, but supplier_ids
// points at a vector local to build_products, so a row must not outlive that call.
struct ProductRow {
    const char* id;
    const char* title;
    const char* short_label;
    const char* category;
    double base_cost;
    double base_price;
    // In days: milk has 7 and its description says it keeps for a week.
    int shelf_life;
    double base_units;
    int unlock_level;
    // The household goods name "household_shelf" here, the id of the tech that build_techs
    // defines. Never put a null pointer in a row: the text members are copied on as C strings.
    const char* required_tech;
    // Points at one of two shared lists instead of repeating the ids in each row.
    const std::vector<std::string>* supplier_ids;
    const char* description;
};

// Makes a shelf record. bonus_pct is a fraction, not a number of percent: 0.08 is the 8% that the
// fridge's description promises.
ShelfData shelf(std::string id, std::string title, std::string icon, int slots, double price,
                int unlock_level, std::string category_bonus, double bonus_pct, std::string color,
                std::string description) {
    ShelfData s;
    s.id = std::move(id);
    s.title = std::move(title);
    s.icon = std::move(icon);
    s.slots = slots;
    s.price = price;
    s.unlock_level = unlock_level;
    // Holds a category id, or "all" for the shelf by the till, whose bonus covers every product.
    s.category_bonus = std::move(category_bonus);
    s.bonus_pct = bonus_pct;
    s.color = std::move(color);
    s.description = std::move(description);
    return s;
}

}  // namespace

// The ids are referred to from elsewhere: product rows and shelf bonuses use them, and so do the
// category_demand and unlock_category effects in build_techs. Renaming one means changing it in
// all those places. A season multiplier of 1.0 leaves demand as it is, which is why household has
// 1.0 four times. The order of the entries does not matter to build_products, which searches by
// id.
std::vector<CategoryEntry> build_categories() {
    return {
        category("dairy", "Молочка", "МОЛ", "◉", "#7EC8FF", 1.1, 1.02, 0.96, 1.04, 1.08,
                 "Товары на каждый день с ровным спросом, но короткими сроками: следите за "
                 "свежестью."),
        category("bakery", "Хлеб", "ХЛЕБ", "▤", "#F2C879", 1.0, 1.0, 1.0, 1.02, 1.0,
                 "Хлеб берут каждый день, но он черствеет за считанные дни, поэтому заказывайте "
                 "понемногу."),
        category("vegetables", "Овощи и фрукты", "ОВОЩ", "✿", "#6FDD8C", 0.95, 1.0, 1.18, 1.06,
                 0.82,
                 "Летом и осенью спрос растёт, зимой падает, а часть товара портится быстро."),
        category("snacks", "Снеки", "СНЕК", "◆", "#FF9D6C", 1.15, 1.0, 0.95, 1.02, 1.06,
                 "Импульсные покупки с хорошей наценкой и долгим сроком хранения."),
        category("drinks", "Напитки", "НАП", "◈", "#6FE7D8", 1.05, 1.0, 1.3, 0.98, 0.82,
                 "Летом напитки расходятся лучше всего, а зимой спрос заметно проседает."),
        category("household", "Бытовая химия", "БЫТ", "▣", "#C7A0FF", 0.8, 1.0, 1.0, 1.0, 1.0,
                 "Товары, которые не портятся и дают ровную выручку; категорию открывает "
                 "технология «Полка бытовой химии»."),
    };
}

// Expands each row into a ProductData and keeps the order of the rows. The categories are only
// read, to find the icon.
std::vector<ProductData> build_products(const std::vector<CategoryEntry>& categories) {
    // The ids must match build_suppliers. The farm delivers only dairy, bakery and vegetables, so
    // just those products use this list; a product moved to another category may need the other
    // one. Both lists are declared before the rows because the rows hold their addresses.
    const std::vector<std::string> ALL_SUPPLIERS = {"farm", "city", "network", "express"};
    // Packaged goods: the farm does not carry them.
    const std::vector<std::string> SHOP_SUPPLIERS = {"city", "network", "express"};
    // The numbers run cost, price, shelf life, units, unlock level. Milk costs 4.2, sells for 6.9
    // (a margin of 2.7), keeps 7 days, has 4.2 base units and opens at level 1; its cost and units
    // are equal by coincidence, so count the columns when editing. Descriptions repeat some of
    // these figures in words, such as bread going stale in three days, and have to be changed
    // along with them.
    const std::vector<ProductRow> rows = {
        {"milk", "Молоко 3,2%", "МЛК", "dairy", 4.2, 6.9, 7, 4.2, 1, "", &ALL_SUPPLIERS,
         "Самый ходовой молочный товар: его берут каждый день. Хранится всего неделю, так что "
         "не заказывайте лишнего."},
        {"kefir", "Кефир 1%", "КЕФ", "dairy", 4.0, 6.5, 7, 2.8, 1, "", &ALL_SUPPLIERS,
         "Берут постоянные покупатели, наценка неплохая. Срок годности короткий — неделя."},
        {"cheese", "Сыр Российский", "СЫР", "dairy", 8.5, 13.9, 12, 2.0, 2, "", &ALL_SUPPLIERS,
         "Дорогой товар с большой выручкой на единицу. Хранится дольше другой молочки, но "
         "покупают его реже."},
        {"yogurt", "Йогурт", "ЙОГ", "dairy", 3.2, 5.6, 9, 3.0, 1, "", &ALL_SUPPLIERS,
         "Недорогой перекус со средним спросом. Портится за девять дней."},
        {"bread", "Хлеб белый", "ХЛБ", "bakery", 2.4, 4.2, 3, 4.6, 1, "", &ALL_SUPPLIERS,
         "Самый востребованный товар магазина. Черствеет за три дня, поэтому заказывайте "
         "столько, сколько успеете продать."},
        {"buns", "Булочки", "БУЛ", "bakery", 2.0, 3.9, 3, 3.2, 1, "", &ALL_SUPPLIERS,
         "Высокая наценка и ровный спрос к утреннему чаю. Хранятся всего три дня."},
        {"lavash", "Лаваш", "ЛАВ", "bakery", 2.8, 5.2, 5, 2.4, 2, "", &ALL_SUPPLIERS,
         "Нишевый товар с приличной наценкой. Хранится дольше хлеба — пять дней."},
        {"apples", "Яблоки", "ЯБЛ", "vegetables", 3.4, 5.9, 10, 3.3, 1, "", &ALL_SUPPLIERS,
         "Фрукты на каждый день со средним спросом. Летом и осенью продаются лучше."},
        {"potatoes", "Картофель", "КАР", "vegetables", 1.8, 3.4, 20, 4.4, 1, "", &ALL_SUPPLIERS,
         "Дешёвый и очень ходовой товар, который хранится почти три недели. Риск списания "
         "минимальный."},
        {"tomatoes", "Помидоры", "ПОМ", "vegetables", 3.9, 6.8, 6, 2.8, 2, "", &ALL_SUPPLIERS,
         "Хорошая наценка, летом их берут охотнее. Портятся за шесть дней, а зимой спрос "
         "падает."},
        {"cucumbers", "Огурцы", "ОГУ", "vegetables", 3.2, 5.9, 6, 2.4, 2, "", &ALL_SUPPLIERS,
         "Сезонный овощ: летом расходится быстро, зимой хуже. Срок годности — шесть дней."},
        {"chips", "Чипсы", "ЧИП", "snacks", 5.2, 8.9, 60, 2.8, 1, "", &SHOP_SUPPLIERS,
         "Импульсная покупка с хорошей наценкой. Хранятся два месяца, списаний почти нет."},
        {"chocolate", "Шоколад", "ШОК", "snacks", 4.8, 8.4, 90, 2.6, 2, "", &SHOP_SUPPLIERS,
         "Хорошо уходит у кассы и не портится три месяца. Зимой спрос выше."},
        {"cookies", "Печенье", "ПЕЧ", "snacks", 3.1, 6.2, 45, 2.4, 2, "", &SHOP_SUPPLIERS,
         "Недорогой товар к чаю с высокой наценкой. Хранится полтора месяца."},
        {"cola", "Кола 0,5", "КОЛ", "drinks", 4.9, 8.2, 90, 3.4, 1, "", &SHOP_SUPPLIERS,
         "Летом спрос резко растёт. Хранится три месяца, наценка хорошая."},
        {"water", "Вода 1,5 л", "ВОД", "drinks", 1.6, 3.2, 180, 4.6, 1, "", &SHOP_SUPPLIERS,
         "Дешёвая и очень ходовая позиция, особенно летом. Практически не портится."},
        {"juice", "Сок", "СОК", "drinks", 4.6, 8.0, 14, 2.6, 2, "", &SHOP_SUPPLIERS,
         "Спрос умеренный, наценка хорошая. Хранится две недели — дольше молочки, но не "
         "вечно."},
        {"soap", "Мыло", "МЫЛ", "household", 2.4, 5.2, 365, 2.4, 1, "household_shelf",
         &SHOP_SUPPLIERS,
         "Не портится целый год и даёт высокую наценку. Спрос небольшой, зато ровный."},
        {"detergent", "Порошок", "ПОР", "household", 7.8, 13.5, 365, 1.8, 3, "household_shelf",
         &SHOP_SUPPLIERS,
         "Дорогой товар с большой выручкой на единицу. Берут нечасто, зато хранится год."},
        {"toilet_paper", "Туал. бумага", "БУМ", "household", 3.9, 7.4, 365, 3.0, 1,
         "household_shelf", &SHOP_SUPPLIERS,
         "Ходовой хозяйственный товар с ровным спросом. Не портится."},
        {"trash_bags", "Пакеты для мусора", "ПАК", "household", 2.2, 4.8, 365, 2.2, 2,
         "household_shelf", &SHOP_SUPPLIERS,
         "Нишевый, но надёжный товар: спрос невелик, а списаний не бывает."},
    };

    std::vector<ProductData> products;
    // Each row yields exactly one product, so a single allocation is enough.
    products.reserve(rows.size());
    for (const ProductRow& row : rows) {
        ProductData p;
        p.id = row.id;
        p.title = row.title;
        p.short_label = row.short_label;
        p.category = row.category;
        p.description = row.description;
        p.base_cost = row.base_cost;
        p.base_price = row.base_price;
        p.shelf_life = row.shelf_life;
        p.base_units = row.base_units;
        p.unlock_level = row.unlock_level;
        p.required_tech = row.required_tech;
        // Copies the list itself, not the pointer: the vectors above are destroyed when this
        // function returns, while the products live on.
        p.supplier_ids = *row.supplier_ids;
        // Runs after p.category is set, because the lambda compares against it. A linear search is
        // enough for a handful of categories in a table built once.
        const auto cat = std::find_if(categories.begin(), categories.end(),
                                      [&](const CategoryEntry& c) { return c.id == p.category; });
        // A category id that matches nothing raises no error: the product is still added, with the
        // icon it was constructed with.
        if (cat != categories.end()) p.icon = cat->icon;
        products.push_back(std::move(p));
    }
    return products;
}

// Slots and bonus are also spelled out in each description, so change both together: the fridge
// has 4 slots and 0.08, and its text says 4 places and 8%. The id "fridge" is used by a tech as
// well, so an id identifies an entry only within its own table.
std::vector<ShelfData> build_shelves() {
    return {
        shelf("basic", "Базовая полка", "▤", 3, 850.0, 1, "", 0.0, "#35E27B",
              "Простая полка на 3 места для любых товаров, без бонуса к спросу."),
        shelf("fridge", "Холодильная витрина", "▥", 4, 2400.0, 3, "dairy", 0.08, "#7EC8FF",
              "Витрина на 4 места, которая поднимает спрос на молочку на 8%."),
        shelf("promo", "Промо-стеллаж", "▦", 4, 4200.0, 5, "snacks", 0.1, "#FF9D6C",
              "Яркий стеллаж на 4 места, который поднимает спрос на снеки на 10%."),
        shelf("premium", "Витрина у кассы", "▧", 5, 8000.0, 7, "all", 0.05, "#FFC45C",
              "Витрина на 5 мест у кассы, которая поднимает спрос на все товары на 5%."),
    };
}

}  // namespace dvl::tables
