#pragma once
// The program's install sequence: every layer's component types, world
// services, console commands and frame hooks, lowest layer first.

namespace app {

// Installs, in this order: the engine (the cameras' and the interface's
// services: render hooks), the platform packages (advertising and input: input
// hooks; loading and sound: end hooks), the shooter kit (its crowd: the
// simulation stage), the tweens (each world starts without a dispatcher), the
// indicators and the game (which fills the kit's table of hooks), then the
// executable's own console commands (the kill-cam's). A world's
// services are made in this order, so it is the order of the hooks inside each
// stage of the frame. Calling it again changes nothing.
void install();

}  // namespace app
