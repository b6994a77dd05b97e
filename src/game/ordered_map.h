#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "core/same_id.h"

namespace dvl {

// A small map that remembers insertion order. The game walks some maps in the order their
// entries arrived (contracts in signing order, the stock as it was filled), and a handful of
// entries makes a linear search cheaper than any tree or hash.
template <class K, class V>
class OrderedMap {
  public:
    using value_type = std::pair<K, V>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    iterator begin() { return items_.begin(); }
    iterator end() { return items_.end(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }

    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    void clear() { items_.clear(); }

    // Any key type that compares with K will do, so a string_view finds a string key.
    template <class Q>
    V* find(const Q& key) {
        auto it = locate(key);
        return it == items_.end() ? nullptr : &it->second;
    }
    template <class Q>
    const V* find(const Q& key) const {
        auto it = locate(key);
        return it == items_.end() ? nullptr : &it->second;
    }
    template <class Q>
    bool contains(const Q& key) const {
        return find(key) != nullptr;
    }

    // The entry of the key, appended with a default value when it is new.
    V& operator[](const K& key) {
        if (V* v = find(key)) return *v;
        items_.emplace_back(key, V{});
        return items_.back().second;
    }

    // A new key goes to the end; an existing key keeps its place.
    void insert_or_assign(const K& key, V value) { (*this)[key] = std::move(value); }

    template <class Q>
    bool erase(const Q& key) {
        auto it = locate(key);
        if (it == items_.end()) return false;
        items_.erase(it);
        return true;
    }

    bool operator==(const OrderedMap&) const = default;

  private:
    // Text keys are short ids, compared word by word.
    template <class Q>
    static bool same_key(const K& k, const Q& key) {
        if constexpr (requires {
                          std::string_view(k);
                          std::string_view(key);
                      }) {
            return same_id(std::string_view(k), std::string_view(key));
        } else {
            return k == key;
        }
    }
    template <class Q>
    const_iterator locate(const Q& key) const {
        return std::find_if(items_.begin(), items_.end(),
                            [&](const value_type& e) { return same_key(e.first, key); });
    }
    template <class Q>
    iterator locate(const Q& key) {
        return std::find_if(items_.begin(), items_.end(),
                            [&](const value_type& e) { return same_key(e.first, key); });
    }

    std::vector<value_type> items_;
};

}  // namespace dvl
