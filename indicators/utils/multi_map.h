#pragma once
// Vektra::Utils::MultiMap: one key to a list of values.
//
// A key is present only while its list holds at least one value. Each list
// keeps insertion order and may hold the same value more than once. Keys
// compare with KeyEqual (identity for references to scene objects, see
// RefIdentity below); values compare with ==.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/scene/ref.h"

namespace Vektra::Utils {

template <typename TKey, typename TValue, typename Hash = std::hash<TKey>,
          typename KeyEqual = std::equal_to<TKey>>
class MultiMap {
public:
    using List = std::vector<TValue>;

    // Appends the value to the key's list, making the list when the key is new.
    void Add(const TKey& key, const TValue& value) { dict[key].push_back(value); }

    // Removes the first element of the key's list equal to `value` and drops
    // the key once its list is empty. False when the key is absent or holds no
    // such value.
    bool Remove(const TKey& key, const TValue& value) {
        auto it = dict.find(key);
        if (it == dict.end()) return false;
        List& list = it->second;
        auto found = std::find(list.begin(), list.end(), value);
        bool removed = found != list.end();
        if (removed) list.erase(found);
        if (list.empty()) dict.erase(it);
        return removed;
    }

    // True with the key's live list (not a copy) when the key is present;
    // false with `values` set to none otherwise.
    bool TryGetValue(const TKey& key, List*& values) {
        auto it = dict.find(key);
        values = it == dict.end() ? nullptr : &it->second;
        return values != nullptr;
    }
    bool TryGetValue(const TKey& key, const List*& values) const {
        auto it = dict.find(key);
        values = it == dict.end() ? nullptr : &it->second;
        return values != nullptr;
    }

    void Clear() { dict.clear(); }

    // Calls `gone(key, list)` for every key whose list it says to drop, then drops those keys.
    template <typename Gone>
    void RemoveKeysIf(Gone gone) {
        for (auto it = dict.begin(); it != dict.end();)
            it = gone(it->first, it->second) ? dict.erase(it) : std::next(it);
    }

    size_t key_count() const { return dict.size(); }

private:
    std::unordered_map<TKey, List, Hash, KeyEqual> dict;
};

// Hashing and equality of Ref<T> keys by the identity of the referenced object:
// a reference to an object that has gone still matches only itself.
struct RefIdentity {
    template <typename T>
    size_t operator()(const engine::Ref<T>& r) const {
        engine::ObjectId id = r.id();
        return std::hash<uint64_t>{}((uint64_t(id.generation) << 32) | id.slot);
    }
    template <typename T>
    bool operator()(const engine::Ref<T>& a, const engine::Ref<T>& b) const {
        return a.id() == b.id();
    }
};

}  // namespace Vektra::Utils
