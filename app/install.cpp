#include "app/install.h"

#include "engine/install.h"
#include "game/install.h"
#include "indicators/install.h"
#include "platform/fpskit/install.h"
#include "platform/install.h"
#include "tweens/install.h"

namespace app {

void install() {
    engine::install();
    platform::install();
    fpskit::install();
    Flen::install();
    Vektra::install();
    game::install();
}

}  // namespace app
