// The engine's install: its types, services and commands are there once, and
// installing again (as several binaries' fixtures may) changes nothing.
#include <gtest/gtest.h>

#include "engine/console/console.h"
#include "engine/data/registry.h"
#include "engine/install.h"
#include "engine/scene/world.h"

namespace engine {
namespace {

TEST(EngineInstall, InstallingAgainChangesNothing) {
    const size_t types = Registry::all().size();
    const size_t commands = Console::commands().size();
    World before;
    const size_t render_hooks = before.render_hooks.size();
    install();
    install();
    EXPECT_EQ(Registry::all().size(), types);
    EXPECT_EQ(Console::commands().size(), commands);
    World after;
    EXPECT_EQ(after.render_hooks.size(), render_hooks);
    EXPECT_NE(Registry::find("Camera"), nullptr);
    EXPECT_NE(Console::find_command("raycast"), nullptr);
}

}  // namespace
}  // namespace engine
