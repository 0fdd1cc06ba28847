/*
 * Base fixture that gives each test a known start, whatever ran before it in the process.
 * GoogleTest builds a new object per test, so the constructor has finished before a test loads its
 * scene.
 */
#pragma once
// A world for game tests: a fresh settings store in a temporary file, the
// process-wide packages reset, and the game's static state back at its start.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/settings/stored_settings.h"
#include "game/missions/level_handler.h"
#include "game/shell/main_menu.h"
#include "game/ui/ui_custom.h"
#include "platform/ads/advertising.h"
#include "platform/input/input.h"
#include "platform/loading/loading_screen.h"
#include "platform/sound/sound_manager.h"
#include "support/fixture.h"
#include "support/temp_dir.h"

namespace game::testing {

class GameTest : public engine::testing::WorldTest {
protected:
    GameTest() {
        // Must come before delete_all(), which would otherwise clear whatever store was open
        // before.
        engine::stored_settings().open(temp_ / "settings.json");
        engine::stored_settings().delete_all();
        platform::ads::Advertising::reset();
        platform::loading::LoadingScreen::reset();
        platform::sound::SoundManager::reset();
        platform::input::Input::instance().reset();
        UI_Custom::BackFromGameplay = 0;
        UI_Custom::_instance = nullptr;
        LevelHandler::_instance = nullptr;
        set_map_mode(0);
    }
    // Map mode outlives the fixture, so it is put back for tests that do not use this class.
    ~GameTest() override { set_map_mode(0); }
    // The unusual default tells a missing key from a stored 0 or -1.
    int stored(const char* key, int def = -99) { return engine::stored_settings().get_int(key, def); }
    void store(const char* key, int value) { engine::stored_settings().set_int(key, value); }
    const auto& ad_calls() { return platform::ads::Advertising::instance().calls(); }
    // Matches the whole text of a call, not a part of it.
    bool ad_called(const std::string& text) {
        for (const auto& c : ad_calls())
            if (c.text() == text) return true;
        return false;
    }

    engine::testing::TempDir temp_{"fireteam-game"};
    // Built from temp_, so it must be declared after it.
    std::string dir_ = temp_.str();
};

}  // namespace game::testing
