// The player's options and bindings: stored under their own keys, read back
// after a restart, clamped, a bad stored value falling back with one warning,
// values for one run only, the console's commands, key conflicts swapped.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/console/console.h"
#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "engine/settings/stored_settings.h"
#include "engine/types/data_error.h"
#include "platform/input/input.h"
#include "platform/options/bindings.h"
#include "platform/options/options.h"
#include "platform/sound/sound_manager.h"

namespace platform::options {
namespace {

namespace fs = std::filesystem;

class OptionsTest : public ::testing::Test {
protected:
    OptionsTest() {
        path_ = (fs::temp_directory_path() / ("fireteam-options-" + std::to_string(::getpid()) +
                                              ".json")).string();
        fs::remove(path_);
        engine::stored_settings().open(path_);
        reset_cache();
    }
    ~OptionsTest() override {
        engine::stored_settings().delete_all();
        reset_cache();
        fs::remove(path_);
        fs::remove(path_ + ".lock");
    }
    // Saves the store and opens it again, as the next run of the game does.
    void restart() {
        ASSERT_TRUE(engine::stored_settings().save());
        engine::stored_settings().open(path_);
    }
    std::string path_;
    engine::LogCapture log;
};

// Every option keeps a new value across a restart, under its own key.
TEST_F(OptionsTest, EveryOptionIsStoredUnderItsKeyAndReadBackAfterARestart) {
    for (const Option& o : all()) {
        // Picks a value that differs from the default, so that a read falling back to the default
        // fails the test. A flag of default 1 gets 0, a number whose default is its maximum gets
        // the minimum, and the rest get the maximum.
        float v = o.kind == Kind::Flag ? 1 - o.def : (o.def == o.max ? o.min : o.max);
        set(o.id, v);
        EXPECT_TRUE(engine::stored_settings().has_key(o.key)) << o.name;
    }
    restart();
    for (const Option& o : all()) {
        // Must stay the same formula as in the first loop, as the written values are not kept.
        float want = o.kind == Kind::Flag ? 1 - o.def : (o.def == o.max ? o.min : o.max);
        EXPECT_EQ(number(o.id), want) << o.name;
    }
    // These keys are spelled out because the loops take theirs from the option table and would
    // still pass after a rename, which would lose the players' saved values.
    EXPECT_EQ(engine::stored_settings().get_int("fpskit.difficulty"), 2);
    EXPECT_EQ(engine::stored_settings().get_float("opt.field_of_view"), 110.0f);
}

TEST_F(OptionsTest, SettingClampsToTheRangeAndRoundsChoices) {
    set(Id::FieldOfView, 300);
    EXPECT_EQ(number(Id::FieldOfView), 110);
    set(Id::FieldOfView, 10);
    EXPECT_EQ(number(Id::FieldOfView), 60);
    set(Id::Difficulty, 1.6f);
    // 1.6 rounds to 2; cutting off the fraction would give 1.
    EXPECT_EQ(choice(Id::Difficulty), 2);
    set(Id::InvertY, 5);
    // A flag is clamped to 0..1, so 5 turns it on and is stored as 1.
    EXPECT_TRUE(flag(Id::InvertY));
    EXPECT_EQ(engine::stored_settings().get_int("opt.invert_y"), 1);
}

// A stored value out of range, of another type or not a number: the default,
// with one warning naming the key (and not one more on later reads).
TEST_F(OptionsTest, ABadStoredValueFallsBackToTheDefaultWithOneWarning) {
    struct Case {
        Id id;
        // Writes straight to the store. Going through set() would clamp the value, and nothing bad
        // would ever be stored.
        void (*store)(std::string_view key);
        const char* shown;
    };
    const Case cases[] = {
        {Id::FieldOfView, [](std::string_view k) { engine::stored_settings().set_float(k, 500); }, "500"},
        {Id::MouseSensitivity, [](std::string_view k) { engine::stored_settings().set_string(k, "fast"); }, "\"fast\""},
        {Id::Difficulty, [](std::string_view k) { engine::stored_settings().set_int(k, 7); }, "7"},
        {Id::HeadBob, [](std::string_view k) { engine::stored_settings().set_float(k, 0.5f); }, "no whole number"},
        {Id::MasterVolume, [](std::string_view k) { engine::stored_settings().set_float(k, NAN); }, "nan"},
    };
    for (const Case& c : cases) {
        const Option& o = option(c.id);
        // Cleared per case, so the count below covers the three reads of this option alone.
        log.clear();
        c.store(o.key);
        EXPECT_EQ(number(c.id), o.def) << o.name;
        EXPECT_EQ(number(c.id), o.def) << o.name;
        // A write to an unrelated key makes the store differ from what was last read. The next
        // read may look at the bad value again, yet must not warn again.
        engine::stored_settings().set_int("unrelated", int(c.id));  // the store changes again
        EXPECT_EQ(number(c.id), o.def) << o.name;
        EXPECT_EQ(log.count(std::string(o.key) + " holds"), 1u) << o.name;
        EXPECT_TRUE(log.contains(engine::LogLevel::warning, c.shown)) << o.name;
        // A value that was rejected doesn't count as the player's choice.
        EXPECT_FALSE(chosen(c.id));
    }
}

TEST_F(OptionsTest, ANumberStoredAsAWholeNumberCounts) {
    // set() stores this option as a float, so a whole number under its key has another stored type
    // but is still accepted without a warning.
    engine::stored_settings().set_int("opt.field_of_view", 90);
    EXPECT_EQ(number(Id::FieldOfView), 90);
    EXPECT_EQ(log.lines().size(), 0u);
}

TEST_F(OptionsTest, AValueForThisRunIsNotStoredAndASetReplacesIt) {
    // The last argument keeps the value for this run. An option can be named by its short name or
    // by its full key, as the next line does.
    set_text("field_of_view", "95", true);
    set_text("opt.invert_y", "on", true);
    EXPECT_EQ(number(Id::FieldOfView), 95);
    EXPECT_TRUE(flag(Id::InvertY));
    EXPECT_FALSE(engine::stored_settings().has_key("opt.field_of_view"));
    // An option counts as chosen although its value was never written to the store.
    EXPECT_TRUE(chosen(Id::FieldOfView));
    set(Id::FieldOfView, 70);
    // The stored 70 wins over the 95 given for this run; otherwise a change made by the player
    // would seem to have no effect.
    EXPECT_EQ(number(Id::FieldOfView), 70);
    EXPECT_EQ(engine::stored_settings().get_float("opt.field_of_view"), 70.0f);
}

TEST_F(OptionsTest, TextIsReadByKindAndBadTextIsRefused) {
    // A choice is read as its label or as its index, and both give the index: "Hard" is 2 and "0"
    // is 0.
    EXPECT_EQ(parse(option(Id::Difficulty), "Hard"), 2);
    EXPECT_EQ(parse(option(Id::Difficulty), "0"), 0);
    EXPECT_EQ(parse(option(Id::HeadBob), "off"), 0);
    EXPECT_EQ(parse(option(Id::Resolution), "1920x1080"), 4);
    EXPECT_EQ(parse(option(Id::MouseSensitivity), "0.3"), 0.3f);
    // Parsing refuses what set() would clamp: 120 is above the maximum of 110, and 3 is past the
    // last difficulty, 2. "0.3x" fails because the whole text has to be a number. The first pair
    // names its type so that the type of the braced list can be deduced.
    for (auto [id, t] : {std::pair{Id::FieldOfView, "120"}, {Id::FieldOfView, "wide"},
                         {Id::Difficulty, "brutal"}, {Id::Difficulty, "3"}, {Id::HeadBob, "maybe"},
                         {Id::MouseSensitivity, "0.3x"}})
        EXPECT_THROW(parse(option(id), t), engine::DataError) << t;
    EXPECT_THROW(set_text("no_such_option", "1"), engine::DataError);
    set(Id::Resolution, 4);
    EXPECT_EQ(text(Id::Resolution), "1920x1080");
    EXPECT_EQ(resolution_size(4).width, 1920);
}

TEST_F(OptionsTest, TheConsoleReadsWritesAndExpectsOptionsByName) {
    engine::World world;
    engine::Console console(world);
    console.execute("option field_of_view 90");
    console.execute("option difficulty easy");
    EXPECT_EQ(number(Id::FieldOfView), 90);
    EXPECT_EQ(choice(Id::Difficulty), 0);
    EXPECT_NO_THROW(console.execute("expect-option difficulty easy"));
    EXPECT_THROW(console.execute("expect-option field_of_view 100"), engine::ExpectationFailed);
    EXPECT_THROW(console.execute("option field_of_view 5"), engine::DataError);
    EXPECT_THROW(console.execute("option nothing"), engine::DataError);
    log.clear();
    console.execute("option opt.field_of_view");
    EXPECT_TRUE(log.contains("field_of_view 90"));
    console.execute("options");
    EXPECT_TRUE(log.contains("video quality auto"));
}

// Bindings live in the same store as the options, so the same setup, cleanup and restart() serve
// them.
class BindingsTest : public OptionsTest {};

TEST_F(BindingsTest, BindingAKeyHeldByAnotherActionSwapsThem) {
    EXPECT_EQ(key_of(Action::Jump), Key::Space);
    // The result is the action that held the key before. It receives the key that the bound action
    // gives up, so Crouch moves from C to Space and neither is left without a key.
    auto swapped = bind_key(Action::Jump, Key::C);
    ASSERT_TRUE(swapped.has_value());
    EXPECT_EQ(*swapped, Action::Crouch);
    EXPECT_EQ(key_of(Action::Jump), Key::C);
    EXPECT_EQ(key_of(Action::Crouch), Key::Space);
    // J belonged to no action, so there is nothing to swap and the result is empty.
    EXPECT_FALSE(bind_key(Action::Jump, Key::J).has_value());
    EXPECT_EQ(action_of_key(Key::J), Action::Jump);
    auto pad = bind_pad(Action::Reload, PadButton::A);
    ASSERT_TRUE(pad.has_value());
    EXPECT_EQ(*pad, Action::Jump);
    // X was the button of Reload, handed over when Reload took A.
    EXPECT_EQ(pad_of(Action::Jump), PadButton::X);
    restart();
    EXPECT_EQ(key_of(Action::Jump), Key::J);
    EXPECT_EQ(key_of(Action::Crouch), Key::Space);
    EXPECT_EQ(pad_of(Action::Reload), PadButton::A);
    reset_bindings();
    for (const ActionInfo& a : actions()) {
        EXPECT_EQ(key_of(a.action), a.key) << a.name;
        EXPECT_EQ(pad_of(a.action), a.pad) << a.name;
    }
}

TEST_F(BindingsTest, ASecondKeyStopsCountingWhenBoundToAnotherAction) {
    auto& in = input::Input::instance();
    in.reset();
    in.key_event(Key::LeftControl, true);
    // Key events count after a latch, so the press has to be latched before held() is asked.
    in.latch();
    EXPECT_TRUE(held(Action::Crouch));
    bind_key(Action::Fire, Key::LeftControl);
    // Left Control is a second key of Crouch, next to the C it is bound to. An explicit binding
    // takes it away at once, and the same press now counts for Fire without another latch.
    EXPECT_FALSE(held(Action::Crouch));
    EXPECT_TRUE(held(Action::Fire));
    in.reset();
}

TEST_F(BindingsTest, AStoredNameOfNoKeyFallsBackWithOneWarning) {
    engine::stored_settings().set_string("opt.key.jump", "Spacebar");
    engine::stored_settings().set_string("opt.pad.jump", "Z");
    EXPECT_EQ(key_of(Action::Jump), Key::Space);
    EXPECT_EQ(pad_of(Action::Jump), PadButton::A);
    // Changes the store between two reads, to show that the bad name is not reported a second
    // time.
    engine::stored_settings().set_int("unrelated", 1);
    EXPECT_EQ(key_of(Action::Jump), Key::Space);
    EXPECT_EQ(log.count("opt.key.jump holds \"Spacebar\""), 1u);
    EXPECT_EQ(log.count("opt.pad.jump holds \"Z\""), 1u);
}

// A store edited by hand that puts one key (or button) on two actions: neither binding that
// shares it counts, as the Keys tab never binds so, and each says so once.
TEST_F(BindingsTest, AStoredKeyOnTwoActionsIsRefusedWithOneWarning) {
    auto& s = engine::stored_settings();
    s.set_string("opt.key.jump", "R");    // the reload key's default
    s.set_string("opt.key.fire", "G");
    s.set_string("opt.key.knife", "G");   // two stored on one key
    s.set_string("opt.pad.reload", "A");  // the jump button's default
    EXPECT_EQ(key_of(Action::Jump), Key::Space);
    EXPECT_EQ(key_of(Action::Reload), Key::R);
    EXPECT_EQ(key_of(Action::Fire), Key::Mouse0);
    EXPECT_EQ(key_of(Action::Knife), Key::V);
    EXPECT_EQ(pad_of(Action::Reload), PadButton::X);
    EXPECT_EQ(pad_of(Action::Jump), PadButton::A);
    s.set_int("unrelated", 1);
    EXPECT_EQ(key_of(Action::Jump), Key::Space);
    EXPECT_EQ(log.count("opt.key.jump holds \"R\", which opt.key.reload holds too"), 1u);
    EXPECT_EQ(log.count("opt.key.fire holds \"G\""), 1u);
    EXPECT_EQ(log.count("opt.key.knife holds \"G\""), 1u);
    EXPECT_EQ(log.count("opt.pad.reload holds \"A\""), 1u);
    // A binding made through the Keys tab swaps, so what it stores is never refused.
    bind_key(Action::Jump, Key::J);
    EXPECT_EQ(key_of(Action::Jump), Key::J);
}

// A refused stored binding is dropped by the next binding made, so that it cannot come back
// to life once what it clashed with moves (and take the button just bound from its action).
TEST_F(BindingsTest, ARefusedStoredBindingStaysRefusedOnceWhatItClashedWithMoves) {
    auto& s = engine::stored_settings();
    s.set_string("opt.pad.sprint", "A");    // the jump button's default: refused
    s.set_string("opt.key.fire", "Space");  // the jump key's default: refused
    EXPECT_EQ(pad_of(Action::Sprint), PadButton::LeftStick);
    bind_pad(Action::Jump, PadButton::X);  // reload gets A in the swap
    bind_key(Action::Jump, Key::J);        // Space is free now
    EXPECT_EQ(pad_of(Action::Jump), PadButton::X);
    EXPECT_EQ(pad_of(Action::Reload), PadButton::A);
    EXPECT_EQ(pad_of(Action::Sprint), PadButton::LeftStick);
    EXPECT_EQ(key_of(Action::Jump), Key::J);
    EXPECT_EQ(key_of(Action::Fire), Key::Mouse0);
    EXPECT_FALSE(s.has_key("opt.pad.sprint"));
}

TEST_F(BindingsTest, TheConsoleBindsAndReportsTheSwap) {
    engine::World world;
    engine::Console console(world);
    console.execute("bind reload F");
    // Autofire held F, so it receives R, the old key of Reload.
    EXPECT_TRUE(log.contains("swapped: autofire R"));
    EXPECT_NO_THROW(console.execute("expect-binding reload F"));
    EXPECT_THROW(console.execute("expect-binding reload R"), engine::ExpectationFailed);
    EXPECT_THROW(console.execute("bind reload Hyper"), engine::DataError);
    console.execute("bind-pad fire RightShoulder");
    EXPECT_EQ(pad_of(Action::Fire), PadButton::RightShoulder);
    // An action may have no pad button at all, which reads as an empty optional.
    EXPECT_EQ(pad_of(Action::Knife), std::nullopt);
    console.execute("bindings-reset");
    EXPECT_EQ(key_of(Action::Reload), Key::R);
}

}  // namespace
}  // namespace platform::options
