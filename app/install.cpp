/*
 * Gathers the layers' separate install functions into one call that fixes their order.
 */
#include "app/install.h"

#include "engine/install.h"
#include "game/install.h"
#include "indicators/install.h"
#include "platform/fpskit/install.h"
#include "platform/install.h"
#include "tweens/install.h"

namespace app {

// app/kill_cam.h does not declare this, so the definition must stay in namespace app to link.
void install_kill_cam_commands();

void install() {
    engine::install();
    platform::install();
    fpskit::install();
    Flen::install();
    Vektra::install();
    game::install();
    install_kill_cam_commands();
}

}  // namespace app
