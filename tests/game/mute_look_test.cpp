// A Music or Sound toggle's face follows the sound manager's mute state: on,
// muted and on again, each toggle only by its own mute.
#include "engine/ui/image.h"
#include "game/audio/mute_look.h"
#include "game_fixture.h"
#include "platform/sound/sound_manager.h"

namespace game::testing {
namespace {

using platform::sound::SoundManager;

// Builds its toggles in code and needs no scene file. The mute state lives in the sound manager,
// so the helpers change it there and leave the toggles to notice.
class MuteLookTest : public GameTest {
protected:
    // Plain pointers to parts the world owns; they are valid until the toggle's object is
    // destroyed.
    struct Toggle {
        MuteLook* look;
        engine::Image* face;
        engine::Image* icon;
        engine::SceneObject* strike;
    };

    Toggle make(const char* name, bool music) {
        // Made inactive so the look's references are set before it is enabled, as a scene's are.
        engine::SceneObject& o = world->create_object(name);
        o.set_active(false);
        engine::SceneObject& icon = world->create_object("Icon");
        engine::SceneObject& strike = world->create_object("Strike");
        // The icon and strike hang under the toggle, so they are switched on and off in the
        // hierarchy along with it.
        icon.transform().set_parent(&o.transform());
        strike.transform().set_parent(&o.transform());
        Toggle t{nullptr, &o.add_component<engine::Image>(), &icon.add_component<engine::Image>(),
                 &strike};
        MuteLook& look = o.add_component<MuteLook>();
        look.music = music;
        look.face = t.face;
        look.icon = t.icon;
        look.strike = &strike;
        t.look = &look;
        // Activated last: enabling the look is what first applies the mute state, so its
        // references have to be in place by now.
        o.set_active(true);
        return t;
    }

    void set_muted(bool music, bool muted) {
        if (music)
            SoundManager::instance().set_music_muted(muted);
        else
            SoundManager::instance().set_sound_muted(muted);
    }

    // Compares with the look's own colours, so the test holds whatever the defaults are. The
    // strike is shown exactly when muted.
    static void expect_look(const Toggle& t, bool muted) {
        const MuteLook& l = *t.look;
        EXPECT_EQ(t.face->color, muted ? l.off_color : l.on_color);
        EXPECT_EQ(t.icon->color, muted ? l.icon_off : l.icon_on);
        EXPECT_EQ(t.strike->active_self(), muted);
    }
};

TEST_F(MuteLookTest, EachToggleFollowsItsOwnMuteOnOffOn) {
    // Runs the same sequence for both kinds, so each kind is once the toggle being changed and
    // once the bystander.
    for (bool music : {true, false}) {
        SCOPED_TRACE(music ? "music" : "sound");
        SoundManager::reset();
        // Both mutes are set explicitly, so a round does not depend on what an earlier one or the
        // stored preferences left.
        set_muted(true, false);
        set_muted(false, false);
        Toggle mine = make("Mine", music);
        // Listens to the opposite mute. It has to keep its unmuted look throughout, which would
        // fail if a toggle read the wrong flag.
        Toggle other = make("Other", !music);
        step();
        expect_look(mine, false);
        expect_look(other, false);

        set_muted(music, true);
        step();
        expect_look(mine, true);
        expect_look(other, false);

        set_muted(music, false);
        step();
        expect_look(mine, false);
        expect_look(other, false);
        // Both toggles are removed and a step lets that take effect, so the next round starts
        // without them.
        mine.look->object().destroy();
        other.look->object().destroy();
        step();
    }
}

TEST_F(MuteLookTest, ReEnabledItShowsAChangeMadeWhileDisabledAtOnce) {
    SoundManager::instance().set_sound_muted(true);
    Toggle t = make("Sound", false);
    step();
    expect_look(t, true);
    t.look->set_enabled(false);
    SoundManager::instance().set_sound_muted(false);
    // No step follows before the check, so enabling has to refresh the look itself. Waiting for
    // the next update would leave the old face up for a frame.
    t.look->set_enabled(true);
    expect_look(t, false);
}

}  // namespace
}  // namespace game::testing
