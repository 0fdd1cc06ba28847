#pragma once
// Behaviours and records that tests of several folders share.
#include <string>
#include <vector>

#include "engine/scene/behaviour.h"

namespace engine::testing {

// Lines tests write as the engine calls them ("<object>:<hook>"); a test
// fixture clears it before each test.
using Lines = std::vector<std::string>;
inline Lines& journal() {
    static Lines lines;
    return lines;
}

// Adds the shared behaviours' types (install_layers does).
void install_probes();

// Counts the pointer calls, clicks (its "count" operation, a button's or scene
// event's target) and slider events that reach it. Its type is "ClickProbe".
class ClickProbe : public Behaviour {
public:
    int pressed = 0;
    int released = 0;
    int clicks = 0;
    int value_events = 0;
    float last_value = 0;

    void on_pointer_pressed() override { ++pressed; }
    void on_pointer_released() override { ++released; }
    void count() { ++clicks; }
    void value_changed(float v) {
        ++value_events;
        last_value = v;
    }
};

}  // namespace engine::testing
