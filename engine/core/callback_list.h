#pragma once
// A list of subscribed functions called in subscription order. Subscribing or
// unsubscribing during a call takes effect for the next call (removed entries
// are skipped at once).
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <typename... Args>
class CallbackList {
public:
    using Id = uint64_t;
    Id subscribe(std::function<void(Args...)> fn) {
        Id id = next_id_++;
        entries_.push_back({id, std::move(fn)});
        return id;
    }
    void unsubscribe(Id id) {
        for (auto& e : entries_)
            if (e.id == id) {
                e.id = 0;
                dirty_ = true;
            }
        if (!depth_) compact();
    }
    // Drops every subscription; ids handed out before stay unused.
    void clear() {
        for (auto& e : entries_) e.id = 0;
        dirty_ = !entries_.empty();
        if (!depth_) compact();
    }
    // A subscriber that throws ends the call; the list stays consistent.
    void operator()(Args... args) {
        struct Depth {
            CallbackList& list;
            explicit Depth(CallbackList& l) : list(l) { ++list.depth_; }
            ~Depth() {
                if (!--list.depth_) list.compact();
            }
        } depth(*this);
        size_t n = entries_.size();
        for (size_t i = 0; i < n; ++i)
            if (entries_[i].id) entries_[i].fn(args...);
    }
    bool empty() const { return entries_.empty(); }
    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        Id id;
        std::function<void(Args...)> fn;
    };
    void compact() {
        if (!dirty_) return;
        std::erase_if(entries_, [](const Entry& e) { return e.id == 0; });
        dirty_ = false;
    }
    std::vector<Entry> entries_;
    Id next_id_ = 1;
    int depth_ = 0;
    bool dirty_ = false;
};

}  // namespace engine
