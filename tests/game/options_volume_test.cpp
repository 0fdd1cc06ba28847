// The player's volume options with the game's sound settings asset, which keeps
// the mutes under its own keys.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/settings/stored_settings.h"
#include "platform/options/options.h"
#include "platform/sound/sound_manager.h"

namespace platform::options {
namespace {

namespace fs = std::filesystem;

class OptionsVolumeTest : public ::testing::Test {
protected:
    OptionsVolumeTest() {
        path_ = (fs::temp_directory_path() /
                 ("fireteam-options-volume-" + std::to_string(::getpid()) + ".json")).string();
        fs::remove(path_);
        engine::stored_settings().open(path_);
        reset_cache();
    }
    ~OptionsVolumeTest() override {
        engine::stored_settings().delete_all();
        reset_cache();
        fs::remove(path_);
    }
    std::string path_;
};

// The volume sliders scale what the Music and Sound toggles let through, through
// the sound manager.
TEST_F(OptionsVolumeTest, VolumesGoThroughTheSoundManagerAndLeaveTheMutesAlone) {
    auto& sm = sound::SoundManager::instance();
    sm.set_music_muted(true);
    set(Id::MasterVolume, 0.5f);
    set(Id::MusicVolume, 0.8f);
    set(Id::EffectsVolume, 0.6f);
    EXPECT_FLOAT_EQ(sm.music_volume(), 0.4f);
    EXPECT_FLOAT_EQ(sm.sound_volume(), 0.3f);
    EXPECT_TRUE(sm.music_muted());
    EXPECT_FALSE(sm.sound_muted());
    EXPECT_EQ(engine::stored_settings().get_int("SM_MusicMute"), 1);
    sm.set_music_muted(false);
    sound::SoundManager::reset();
}

}  // namespace
}  // namespace platform::options
