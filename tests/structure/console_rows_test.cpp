// Every console command of every installed layer is a row of the one registry
// with a help line of its own: one line, saying what it does (not its usage
// again), and no two commands with the same line. The structure tests install
// every layer; the window's tests run the same walk with its commands added.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/console/console.h"

namespace {

#if FIRETEAM_LAYER_WINDOW
#define CONSOLE_ROWS ConsoleRowsWithWindow
#else
#define CONSOLE_ROWS ConsoleRows
#endif

TEST(CONSOLE_ROWS, EveryCommandHasAHelpLineOfItsOwn) {
    const auto& commands = engine::Console::commands();
    std::map<std::string, std::string> by_help;
    for (const auto& [name, c] : commands) {
        EXPECT_EQ(name, c.name);
        EXPECT_TRUE(c.usage == name || c.usage.starts_with(name + " ")) << name << ": " << c.usage;
        EXPECT_FALSE(c.help.empty()) << name;
        EXPECT_NE(c.help, c.usage) << name;
        EXPECT_EQ(c.help.find('\n'), std::string::npos) << name;
        EXPECT_LE(c.min_args, c.max_args) << name;
        auto [it, fresh] = by_help.emplace(c.help, name);
        EXPECT_TRUE(fresh) << name << " and " << it->second << " share the help \"" << c.help << "\"";
    }
    // A command of each layer the binary installs.
    std::vector<const char*> expected = {"frames", "raycast", "animation"};
#if FIRETEAM_LAYER_PLATFORM
    expected.insert(expected.end(), {"ads-status", "key", "option", "sound-play", "loading-status"});
#endif
#if FIRETEAM_LAYER_FPSKIT
    expected.insert(expected.end(), {"player-fire", "soldier", "nav-status", "player-engage"});
#endif
#if FIRETEAM_LAYER_INDICATORS
    expected.push_back("indicators");
#endif
#if FIRETEAM_LAYER_GAME
    expected.push_back("map-mode");
#endif
#if FIRETEAM_LAYER_WINDOW
    expected.insert(expected.end(), {"screenshot", "expect-pixel", "window-key"});
#endif
    for (const char* name : expected) EXPECT_NE(engine::Console::find_command(name), nullptr) << name;
}

}  // namespace
