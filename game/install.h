#pragma once
// Installs the game: its component types, world services, console commands and
// frame hooks. Call it once the layers below are installed (the app's install
// sequence: engine, platform, kit, tweens, indicators, game); calling it again
// changes nothing.

namespace game {

void install();

}  // namespace game
