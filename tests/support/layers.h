#pragma once
// Installs the layers a test, bench or fuzz binary links, lowest first as the
// program does (app/install.h): the build names them with FIRETEAM_LAYER_<NAME>
// definitions (fireteam_use_layers), so each binary installs only its own
// layers and those below.
#include "engine/install.h"
#if FIRETEAM_LAYER_PLATFORM
#include "platform/install.h"
#endif
#if FIRETEAM_LAYER_FPSKIT
#include "platform/fpskit/install.h"
#endif
#if FIRETEAM_LAYER_TWEENS
#include "tweens/install.h"
#endif
#if FIRETEAM_LAYER_INDICATORS
#include "indicators/install.h"
#endif
#if FIRETEAM_LAYER_GAME
#include "game/install.h"
#endif

namespace engine::testing {

inline void install_layers() {
    engine::install();
#if FIRETEAM_LAYER_PLATFORM
    platform::install();
#endif
#if FIRETEAM_LAYER_FPSKIT
    fpskit::install();
#endif
#if FIRETEAM_LAYER_TWEENS
    Flen::install();
#endif
#if FIRETEAM_LAYER_INDICATORS
    Vektra::install();
#endif
#if FIRETEAM_LAYER_GAME
    game::install();
#endif
}

}  // namespace engine::testing
