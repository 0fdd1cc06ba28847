#pragma once
// The services every world creates, in the one order they are created in. A
// service's frame hooks join the world's hook lists (input, physics, render,
// end) as it is made, so this order is also the order of the hooks inside each
// frame step:
//
//   slot          package            hooks
//   cameras       engine/render      render: cameras' pre-cull and begin-camera broadcasts, drawing
//   interface     engine/ui          render: the interface pass (after the cameras)
//   advertising   platform/ads       input: the simulator's update (due callbacks, screens)
//   input         platform/input     input: the frame's keys, pointer and touches
//   loading       platform/loading   end: the loading screen's update
//   sound         platform/sound     end: the sound manager's update (pauses, fades, voices)
//   tweens        tweens/            none: the dispatcher is reset for the new world
//
// Services made on first use (physics, the shooter kit's) subscribe when first
// asked for; the window frontend subscribes after the world is made.
#include <cstdint>

namespace engine {

enum class ServiceSlot : uint8_t { cameras, interface, advertising, input, loading, sound, tweens };
inline constexpr int service_slot_count = 7;

}  // namespace engine
