#pragma once
// The call record: one numbered sequence of the calls the stand-in packages
// make on the player's behalf (advertising calls, interface sounds), so a
// script can check their order across packages ("expect-call 3 sound Button2
// 1 unmuted"). Numbers grow for the whole run; the record keeps the newest
// `capacity` calls.
#include <cstdint>
#include <deque>
#include <string>

namespace engine {

class CallRecord {
public:
    struct Call {
        uint64_t number = 0;
        int64_t frame = 0;
        std::string text;  // "<source> <details>": "ad show_banner 1 1", "sound Button2 1 unmuted"
    };
    static constexpr size_t capacity = 4096;

    // Records a call and returns its number.
    static uint64_t add(std::string text, int64_t frame) {
        Data& d = data();
        if (d.calls.size() >= capacity) d.calls.pop_front();
        d.calls.push_back({d.next++, frame, std::move(text)});
        return d.calls.back().number;
    }
    // Call number n, or nullptr when it was never made or has left the record.
    static const Call* find(uint64_t n) {
        const Data& d = data();
        if (d.calls.empty() || n < d.calls.front().number || n > d.calls.back().number)
            return nullptr;
        return &d.calls[size_t(n - d.calls.front().number)];
    }
    static const std::deque<Call>& calls() { return data().calls; }

private:
    struct Data {
        std::deque<Call> calls;
        uint64_t next = 1;
    };
    static Data& data() {
        static Data d;
        return d;
    }
};

}  // namespace engine
