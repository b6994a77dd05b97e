#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "content/catalog.h"
#include "core/same_id.h"

namespace dvl {

// Catalog positions of the product ids a walk meets in the same places day after day: the
// keys of the price or stock map, the filled slots of the shelves. An id found again at its
// place costs one compare of a few letters instead of a catalog lookup; a new or moved id is
// looked up and remembered. Catalog::products().size() stands for an id the catalog lacks.
class ProductPositions {
  public:
    // The catalog position of `id`, met as the walk's `place`-th id.
    std::size_t at(std::size_t place, std::string_view id) {
        if (place < known_.size() && same_id(known_[place].first, id)) return known_[place].second;
        return learn(place, id);
    }

  private:
    std::size_t learn(std::size_t place, std::string_view id) {
        if (place >= known_.size()) known_.resize(place + 1);
        const ProductData* product = Catalog::product(id);
        const std::size_t position =
            product ? Catalog::product_index(*product) : Catalog::products().size();
        known_[place].first.assign(id);
        known_[place].second = position;
        return position;
    }

    std::vector<std::pair<std::string, std::size_t>> known_;
};

}  // namespace dvl
