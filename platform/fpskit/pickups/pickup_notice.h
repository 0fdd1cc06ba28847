#pragma once
// What the player just picked up, on the HUD: PickupNews keeps the latest line
// ("+30 rounds") and when it was taken; a PickupNotice on an object with a
// Label shows it for `time` seconds, then clears the label.
//
// Scene data: {"type": "PickupNotice", "fields": {"time": 2.5}}
#include <array>
#include <string_view>

#include "engine/scene/behaviour.h"
#include "engine/scene/world.h"

namespace fpskit {

class PickupNews final : public engine::WorldService {
public:
    explicit PickupNews(engine::World& world) : world_(world) {}
    // "+<amount> <what>".
    void report(int amount, std::string_view what);
    std::string_view line() const { return {text_.data(), length_}; }
    double time() const { return time_; }
    unsigned serial() const { return serial_; }

private:
    engine::World& world_;
    std::array<char, 48> text_{};
    size_t length_ = 0;
    double time_ = -1;
    unsigned serial_ = 0;
};

class PickupNotice : public engine::Behaviour {
public:
    float time = 2.5f;

    void on_enabled() override { shown_ = ~0u; }
    void on_frame() override;

private:
    unsigned shown_ = ~0u;
    bool showing_ = false;
};

}  // namespace fpskit
