// The kit's positional sounds: distance attenuation from the main camera, the
// silent range, and the pan to the listener's side.
#include "platform/fpskit/core/kit_sound.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/render/camera.h"
#include "platform/sound/sound_manager.h"
#include "platform/sound/wav.h"
#include "support/fixture.h"

namespace {

using engine::Vec3;
using platform::sound::Clip;
using platform::sound::RecordingBackend;
using platform::sound::SoundManager;

// Plays a registered clip through the kit and reads the resulting voice back from the recording
// backend, so volume and pan are checked as numbers with nothing to listen to. The fixture resets
// the shared sound manager before and after each test and can place a tagged main camera as the
// listener. Further tests call the hearing calculation directly, without a world, and read the
// shipped sound files from the source tree.
class KitSoundTest : public engine::testing::WorldTest {
protected:
    KitSoundTest() {
        SoundManager::reset();
        Clip c;
        c.name = "rifle_shot";
        c.sample_rate = 100;
        // Ten zero samples at 100 per second make a clip of 0.1 s. Its content is irrelevant,
        // since the tests look at a voice's volume and pan alone.
        c.samples.assign(10, 0);
        SoundManager::instance().register_clip(c);
    }
    ~KitSoundTest() override { SoundManager::reset(); }

    // The listener at `position`, turned `yaw` degrees about the vertical.
    engine::Camera& listener(Vec3 position, float yaw = 0) {
        engine::SceneObject& o = world->create_object("Listener");
        o.set_tag(std::string(engine::main_camera_tag));
        o.transform().set_position(position);
        o.transform().set_euler_angles({0, yaw, 0});
        return o.add_component<engine::Camera>();
    }
    // Looks a voice up by the id that the play call returned. Callers dereference the result
    // directly, so the id has to belong to a voice that was really started.
    const RecordingBackend::Voice* played(platform::sound::VoiceId id) {
        return SoundManager::instance().recording()->find(id);
    }
    // The sound volume the manager applies before the kit's factor.
    float base() { return SoundManager::instance().settings().GetSoundVolumeCorrected(); }
};

TEST_F(KitSoundTest, VolumeFallsWithDistanceAndNothingPlaysOutOfRange) {
    listener({10, 0, 10});
    struct Case {
        float distance, volume, gain;  // gain 0: nothing plays
    };
    // Up to 2 m the gain is 1, beyond that it is 2 / distance, and from 80 m on nothing plays. At
    // 10 m with volume 0.5 the gain is 2 / 10 = 0.2, so the voice gets base() * 0.1.
    const Case cases[] = {{0.0f, 1.0f, 1.0f},   {1.5f, 1.0f, 1.0f},    {2.0f, 1.0f, 1.0f},
                          {4.0f, 1.0f, 0.5f},   {10.0f, 0.5f, 0.2f},   {40.0f, 1.0f, 0.05f},
                          {79.0f, 1.0f, 2.0f / 79.0f}, {80.0f, 1.0f, 0.0f}, {500.0f, 1.0f, 0.0f}};
    for (const Case& c : cases) {
        // Straight ahead, so the pan stays centred.
        auto id = fpskit::play_kit_sound("rifle_shot", Vec3{10, 0, 10 + c.distance}, c.volume);
        // The gains are literals, so the exact comparison with 0 is reliable. Id 0 means no voice
        // was started, which leaves nothing to look up below.
        if (c.gain == 0.0f) {
            EXPECT_EQ(id, 0u) << c.distance;
            continue;
        }
        ASSERT_NE(id, 0u) << c.distance;
        EXPECT_NEAR(played(id)->volume, base() * c.volume * c.gain, 1e-5f) << c.distance;
        EXPECT_NEAR(played(id)->pan, 0.0f, 1e-5f) << c.distance;
    }
}

TEST_F(KitSoundTest, PanFollowsTheListenersRight) {
    struct Case {
        float yaw;
        Vec3 offset;
        float pan;
    };
    // The pan is the share of the direction to the sound that lies along the listener's right. For
    // offset (3, 0, 3) that is 3 / sqrt(18) = 0.70711; distance does not enter into it.
    const Case cases[] = {
        {0, {5, 0, 0}, 1.0f},     // to the right
        {0, {-5, 0, 0}, -1.0f},   // to the left
        {0, {0, 0, -5}, 0.0f},    // behind: centred
        {0, {0, 8, 0}, 0.0f},     // above: centred
        {0, {3, 0, 3}, 0.70711f}, // ahead and to the right
        {90, {0, 0, -5}, 1.0f},   // turned right, the old behind is on the right
        {90, {0, 0, 5}, -1.0f},
        {180, {5, 0, 0}, -1.0f},  // turned round, the sides swap
    };
    engine::Camera& cam = listener({1, 2, 3});
    for (const Case& c : cases) {
        // One camera is turned for each case, because a second tagged listener would make it
        // unclear which of them hears.
        cam.object().transform().set_euler_angles({0, c.yaw, 0});
        auto id = fpskit::play_kit_sound("rifle_shot", Vec3{1, 2, 3} + c.offset);
        ASSERT_NE(id, 0u);
        EXPECT_NEAR(played(id)->pan, c.pan, 1e-4f) << c.yaw << " " << c.offset.x << " " << c.offset.z;
    }
}

TEST_F(KitSoundTest, WithoutAListenerAndIn2dTheSoundIsCentredAtItsVolume) {
    // 300 m from the origin is far past the 80 m range, so this sound plays only because no
    // listener exists to measure from.
    auto id = fpskit::play_kit_sound("rifle_shot", Vec3{300, 0, 0}, 0.5f);
    ASSERT_NE(id, 0u);
    EXPECT_FLOAT_EQ(played(id)->volume, base() * 0.5f);
    EXPECT_FLOAT_EQ(played(id)->pan, 0.0f);
    listener({0, 0, 0});
    id = fpskit::play_kit_sound_2d("rifle_shot", 0.25f);
    EXPECT_FLOAT_EQ(played(id)->volume, base() * 0.25f);
    EXPECT_FLOAT_EQ(played(id)->pan, 0.0f);
}

TEST(KitSoundHearing, GainAndPanOfAPlace) {
    const Vec3 right{1, 0, 0};
    EXPECT_FLOAT_EQ(fpskit::hear_from({0, 0, 0}, {0, 0, 0}, right).pan, 0.0f);
    EXPECT_FLOAT_EQ(fpskit::hear_from({0, 0, 0}, {0, 0, 0}, right).gain, 1.0f);
    EXPECT_FLOAT_EQ(fpskit::hear_from({-20, 0, 0}, {0, 0, 0}, right).gain, 0.1f);
    // Also fixes the argument order: the sound's place comes first, then the listener. Swapped,
    // the offset would point right and the pan would be +1.
    EXPECT_FLOAT_EQ(fpskit::hear_from({-20, 0, 0}, {0, 0, 0}, right).pan, -1.0f);
    // The square of 1e30 does not fit in a float, so a length taken from squares becomes infinite;
    // the gain must still come out as 0.
    EXPECT_FLOAT_EQ(fpskit::hear_from({1e30f, 0, 0}, {0, 0, 0}, right).gain, 0.0f);
}

TEST(KitSoundClips, EveryKitClipShipsAsSmallMonoPcm) {
    const char* names[] = {"rifle_shot",   "rifle_shot_npc", "reload",       "weapon_switch",
                           "knife_swing",  "hit_flesh",      "hit_wall",     "footstep1",
                           "footstep2",    "footstep3",      "footstep4",    "player_hurt",
                           "player_death", "voice_enemy",    "voice_friend", "enemy_death",
                           "friend_death", "pistol_shot"};
    for (const char* name : names) {
        std::string error;
        auto clip = platform::sound::read_wav(
            std::string(FIRETEAM_SOURCE_DIR) + "/assets/sounds/" + name + ".wav", error);
        // Stops at the first unreadable file, because the checks below dereference the clip.
        ASSERT_TRUE(clip) << name << ": " << error;
        EXPECT_EQ(clip->channels, 1) << name;
        EXPECT_GT(clip->length(), 0.05f) << name;
        EXPECT_LT(clip->length(), 2.5f) << name;
    }
}

}  // namespace
