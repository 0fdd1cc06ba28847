/*
 * Checks keyframe curves, how they are read from scene JSON, and the player that writes curve
 * values onto scene objects. The curve tests build AnimationCurve values directly, the data tests
 * splice JSON into a small scene and load it, and the player tests start clips in one shared
 * indicator scene and step frames. A step is a sixtieth of a second, so step(15) moves a clip by
 * 0.25 s, and the expected values follow from that. Several tracks have tangents equal to the
 * slope between their keys, which makes them straight lines that are easy to check.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/animation/animation_curve.h"
#include "engine/animation/animation_player.h"
#include "engine/console/console.h"
#include "engine/data/registry.h"
#include "engine/types/data_error.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "support/fixture.h"

namespace {

using engine::AnimationCurve;
using engine::AnimationPlayer;
using engine::Keyframe;

// --- curves -------------------------------------------------------------------

struct CurveCase {
    const char* what;
    std::vector<Keyframe> keys;
    float t;
    float expected;
};

// Expected values worked by hand from h00 = 2s^3 - 3s^2 + 1, h10 = s^3 - 2s^2 + s,
// h01 = -2s^3 + 3s^2, h11 = s^3 - s^2 and value = h00 v0 + h10 dt m0 + h01 v1 + h11 dt m1.
TEST(AnimationCurve, EvaluatesCubicHermiteWithSlopeTangents) {
    // (0, 0, -, out 1) to (2, 4, in 3, -): dt = 2.
    const std::vector<Keyframe> rising = {{0, 0, 0, 1}, {2, 4, 3, 0}};
    // Three keys: the second segment uses key 1's out-tangent and key 2's in-tangent.
    const std::vector<Keyframe> three = {{0, 0, 0, 2}, {1, 1, 5, -1}, {3, 0, 2, 0}};
    // Times on a key matter as much as times between keys. At 1.0 the three-key curve lies on the
    // border of two segments, and whichever one is picked must give key 1's value.
    const CurveCase cases[] = {
        // s = 0.25: 0.140625 * 2 * 1 + 0.15625 * 4 - 0.046875 * 2 * 3
        {"quarter way", rising, 0.5f, 0.625f},
        // s = 0.5: 0.125 * 2 * 1 + 0.5 * 4 - 0.125 * 2 * 3
        {"half way", rising, 1.0f, 1.5f},
        // s = 0.75: 0.046875 * 2 * 1 + 0.84375 * 4 - 0.140625 * 2 * 3
        {"three quarters", rising, 1.5f, 2.625f},
        {"on the first key", rising, 0.0f, 0.0f},
        {"on the last key", rising, 2.0f, 4.0f},
        // s = 0.5 in [0, 1]: 0.125 * 1 * 2 + 0.5 * 1 - 0.125 * 1 * 5
        {"first of three segments", three, 0.5f, 0.125f},
        {"on the middle key", three, 1.0f, 1.0f},
        // s = 0.5 in [1, 3]: 0.5 * 1 + 0.125 * 2 * -1 + 0 - 0.125 * 2 * 2
        {"second segment", three, 2.0f, -0.25f},
        // The tweens' default curve (0,0,0,1)-(1,1,1,0) is the straight line in range.
        {"default tween curve", {{0, 0, 0, 1}, {1, 1, 1, 0}}, 0.3f, 0.3f},
        {"flat tangents ease", {{0, 0, 0, 0}, {1, 10, 0, 0}}, 0.25f, 1.5625f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(AnimationCurve(c.keys).evaluate(c.t), c.expected, 1e-5f) << c.what;
}

TEST(AnimationCurve, ClampsToTheEndKeysOutsideItsRange) {
    // The steep tangents of 7 and -7 are there to expose extrapolation: a curve that went on past
    // its ends would leave 2 and 5 quickly, so the exact comparisons below would fail.
    AnimationCurve curve({{1, 2, 7, 7}, {3, 5, -7, -7}});
    // NaN compares false with everything, so an ordinary "t before the first key" test does not
    // catch it. The rule kept here is that NaN yields the first key's value, 2, and not another
    // NaN.
    const std::pair<float, float> cases[] = {{-100.0f, 2.0f},
                                             {0.999f, 2.0f},
                                             {3.001f, 5.0f},
                                             {1e9f, 5.0f},
                                             {std::numeric_limits<float>::quiet_NaN(), 2.0f}};
    for (auto [t, v] : cases) EXPECT_EQ(curve.evaluate(t), v) << t;
}

TEST(AnimationCurve, EmptyAndSingleKeyCurves) {
    // A curve without keys evaluates to 0 and must not read a first or last key.
    EXPECT_EQ(AnimationCurve().evaluate(0.5f), 0.0f);
    // With one key there is no segment to interpolate over, so its value 7 holds before, on and
    // after time 2 and its tangents have no effect.
    AnimationCurve one({{2, 7, 1, 1}});
    for (float t : {-1.0f, 2.0f, 50.0f}) EXPECT_EQ(one.evaluate(t), 7.0f);
}

TEST(AnimationCurve, KeysAreKeptSortedAndHelpersShapeTheCurve) {
    AnimationCurve c;
    // The keys go in as 2, 0, 1, so the order read back below can come only from sorting by time.
    c.add_key({2, 1, 0, 0});
    c.add_key({0, 0, 0, 0});
    c.add_key({1, 5, 0, 0});
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c.keys()[0].time, 0);
    EXPECT_EQ(c.keys()[2].time, 2);
    EXPECT_EQ(c.start_time(), 0);
    EXPECT_EQ(c.end_time(), 2);

    // The arguments are start time, start value, end time, end value. The slope is (20 - 10) / (3
    // - 1) = 5, so t = 1.5 must give 12.5.
    AnimationCurve line = AnimationCurve::linear(1, 10, 3, 20);
    for (float t : {1.0f, 1.5f, 2.2f, 3.0f}) EXPECT_NEAR(line.evaluate(t), 10 + (t - 1) * 5, 1e-4f);
    AnimationCurve ease = AnimationCurve::ease_in_out(0, 0, 1, 1);
    // A straight line would also pass through 0.5 here. The two strict comparisons that follow are
    // what tell the ease from a linear curve.
    EXPECT_NEAR(ease.evaluate(0.5f), 0.5f, 1e-6f);
    EXPECT_LT(ease.evaluate(0.1f), 0.1f);  // slow start
    EXPECT_GT(ease.evaluate(0.9f), 0.9f);  // slow finish
    AnimationCurve flat = AnimationCurve::constant(0, 4, 3);
    EXPECT_EQ(flat.evaluate(2), 3);
}

// --- curve scene data -------------------------------------------------------------

class CurveHolder : public engine::Component {
public:
    AnimationCurve curve;
};
// Scene text finds the component by this registered string, not by the C++ name, and the field
// name "curve" is also what the load errors have to mention.
ENGINE_TYPE(CurveHolder, "AnimationTestCurveHolder") {
    t.field("curve", &CurveHolder::curve);
}

class AnimationDataTest : public engine::testing::WithTypes<engine::testing::WorldTest, CurveHolder> {
protected:
    // Pastes the text in unquoted as the field's value, so the caller can pass an array, an object
    // or a bare number. It must still be valid JSON for the curve reader to be the one that judges
    // it.
    void load_curve(const std::string& curve_json) {
        load_text(R"({"objects": [{"name": "H", "components": [{"type":
                  "AnimationTestCurveHolder", "fields": {"curve": )" +
                  curve_json + "}}]}]}");
    }
};

TEST_F(AnimationDataTest, CurvesReadBothForms) {
    // The bare array lists its keys backwards and the object form lists them in order. Both must
    // end up as the same ease from 0 to 1, which is 0.5 at its middle.
    for (const char* form :
         {"[[1, 1, 0, 0], [0, 0, 0, 0]]", R"({"keys": [[0, 0, 0, 0], [1, 1, 0, 0]]})"}) {
        load_curve(form);
        const AnimationCurve& c = component<CurveHolder>("H").curve;
        ASSERT_EQ(c.size(), 2u) << form;
        EXPECT_EQ(c.keys()[0].time, 0) << "keys are sorted: " << form;
        EXPECT_NEAR(c.evaluate(0.5f), 0.5f, 1e-6f) << form;
    }
}

TEST_F(AnimationDataTest, MalformedCurvesNameTheProblem) {
    const std::pair<const char*, const char*> cases[] = {
        {"[[0, 1, 2]]", "a key must be"},
        {R"([[0, "x", 0, 0]])", "a key must be"},
        {R"({"points": []})", "expected an array of keys"},
        {"7", "expected an array"},
    };
    for (auto [json, message] : cases) {
        try {
            load_curve(json);
            // Reached only when the load did not throw, so a malformed curve that is accepted
            // counts as a failure.
            ADD_FAILURE() << "accepted " << json;
        } catch (const engine::DataError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
            // The message has to name the field as well as the problem, so that someone editing a
            // scene can find the place.
            EXPECT_NE(std::string(e.what()).find("curve"), std::string::npos) << e.what();
        }
    }
}

// --- the player -------------------------------------------------------------------

// An indicator-like object: a canvas group and an image, with an icon child.
const char* const indicator_scene = R"({"objects": [
  {"name": "Indicator", "components": [
    {"type": "CanvasGroup"},
    {"type": "Image"},
    {"type": "AnimationPlayer", "fields": {"play_automatically": false, "clips": [
      {"name": "Show", "length": 0.5, "tracks": [
        {"property": "scale", "curve": [[0, 0, 2, 2], [0.5, 1, 2, 2]]},
        {"property": "alpha", "curve": [[0, 0, 2, 2], [0.5, 1, 2, 2]]}]},
      {"name": "Hide", "tracks": [
        {"path": "Icon", "property": "color.a", "curve": [[0, 1, -1, -1], [1, 0, -1, -1]]},
        {"path": "Icon", "property": "color.r", "curve": [[0, 0.5, 0, 0], [1, 0.5, 0, 0]]}]},
      {"name": "Pulse", "length": 1, "loop": true, "tracks": [
        {"property": "scale.x", "curve": [[0, 1, 1, 1], [1, 2, 1, 1]]}]},
      {"name": "Snap", "length": 0, "tracks": [
        {"property": "scale.y", "curve": [[0, 3, 0, 0]]}]}]}}],
   "children": [{"name": "Icon", "components": [{"type": "Image"}]}]}]})";

class AnimationPlayerTest : public engine::testing::WorldTest {
protected:
    // The scene turns play_automatically off, so nothing moves until a test calls play. GoogleTest
    // builds a new fixture for each test, which gives each one a freshly loaded scene and its own
    // player pointer.
    AnimationPlayerTest() {
        load_text(indicator_scene);
        player = &component<AnimationPlayer>("Indicator");
    }
    engine::Vec3 scale() { return object("Indicator").transform().local_scale(); }
    float alpha() { return component<engine::CanvasGroup>("Indicator").alpha; }
    engine::Color icon() { return component<engine::Image>("Indicator/Icon").color; }
    AnimationPlayer* player;
};

TEST_F(AnimationPlayerTest, KnowsItsClipsByName) {
    // Show states its length of 0.5. Hide states none, so its length is the time of its last key,
    // 1.
    const std::pair<const char*, float> lengths[] = {
        {"Show", 0.5f}, {"Hide", 1.0f}, {"Pulse", 1.0f}, {"Snap", 0.0f}};
    for (auto [name, length] : lengths) {
        EXPECT_TRUE(player->has_clip(name)) << name;
        EXPECT_FLOAT_EQ(player->clip_length(name), length) << name << " (Hide: from its last key)";
    }
    EXPECT_FALSE(player->has_clip("show")) << "names are case-sensitive";
    // Asking has_clip about an unknown name is a plain query and logs no warning, unlike
    // clip_length and play in the next test.
    EXPECT_FALSE(logged("no clip named"));
}

TEST_F(AnimationPlayerTest, UnknownClipsWarnAndChangeNothing) {
    EXPECT_EQ(player->clip_length("HideDiractionIndicator"), 0.0f);
    EXPECT_TRUE(logged("no clip named \"HideDiractionIndicator\""));
    player->play("Show");
    // Six frames bring Show to 0.1 s and a scale of 0.2. From there both a restart, which would
    // give 0, and a jump to the end would show up in the comparison below.
    step(6);
    engine::Vec3 before = scale();
    player->play("Nope");
    EXPECT_TRUE(logged("no clip named \"Nope\" to play"));
    EXPECT_TRUE(player->is_playing("Show"));
    EXPECT_EQ(scale(), before);
    EXPECT_FALSE(logged_fault());
}

TEST_F(AnimationPlayerTest, PlayAppliesTheCurvesOverScaledTime) {
    // Both tracks rise from 0 to 1 in 0.5 s with slope 2, so the value is twice the clip time: 0.5
    // after 0.25 s.
    player->play("Show");
    EXPECT_TRUE(player->is_playing("Show"));
    EXPECT_EQ(scale(), engine::Vec3{});  // the values at time 0 apply at once
    EXPECT_EQ(alpha(), 0.0f);
    step(15);  // 0.25 s
    EXPECT_NEAR(scale().y, 0.5f, 1e-4f);
    EXPECT_NEAR(alpha(), 0.5f, 1e-4f);
    EXPECT_NEAR(player->clip_time(), 0.25f, 1e-4f);
    // The clip runs on scaled time, so thirty frames at scale 0 add nothing. If it used real time,
    // Show would be finished by now.
    world->time.time_scale = 0;
    step(30);
    EXPECT_NEAR(alpha(), 0.5f, 1e-4f) << "paused with the time scale";
    world->time.time_scale = 1;
    step(15);  // reaches the length: the end values, then the clip is done
    // Exact equality is meant: the last update applies the curve at the clip's length, not at a
    // time just short of it or past it.
    EXPECT_EQ(scale(), engine::Vec3::one());
    EXPECT_EQ(alpha(), 1.0f);
    EXPECT_FALSE(player->is_playing());
    // A finished clip stops playing but is still reported as the current one.
    EXPECT_EQ(player->current_clip(), "Show");
}

TEST_F(AnimationPlayerTest, TracksDriveAChildAndOnlyTheirOwnChannels) {
    player->play("Hide");
    // After 0.5 s the alpha track, falling from 1 with slope -1, is at 0.5. The red track holds
    // 0.5 throughout, while green and blue have no track and must keep their 1.
    step(30);
    engine::Color c = icon();
    EXPECT_NEAR(c.a, 0.5f, 1e-4f);
    EXPECT_NEAR(c.r, 0.5f, 1e-6f);
    EXPECT_EQ(c.g, 1.0f);
    EXPECT_EQ(c.b, 1.0f);
    // The parent has an Image too. It stays white because the tracks name the path "Icon".
    EXPECT_EQ(component<engine::Image>("Indicator").color, engine::Color::white());
}

TEST_F(AnimationPlayerTest, PlayingAnotherClipReplacesTheCurrentOneAndStopHolds) {
    player->play("Show");
    step(15);
    player->play("Hide");
    EXPECT_TRUE(player->is_playing("Hide"));
    EXPECT_FALSE(player->is_playing("Show"));
    step(15);
    // Show had reached alpha 0.5 and Hide has no alpha track. Had Show kept running for these 15
    // frames, alpha would now be 1.
    EXPECT_NEAR(alpha(), 0.5f, 1e-4f) << "Show no longer runs";
    player->play("Hide");  // again: from the start
    // Hide had already faded the icon to 0.75, so 1 proves that playing the current clip again
    // rewinds it and applies time 0 at once.
    EXPECT_EQ(icon().a, 1.0f);
    step(6);
    player->stop();
    // Stopping neither resets the value nor jumps to the end, so the alpha reached when stop was
    // called must stay exactly as it is.
    float held = icon().a;
    step(20);
    EXPECT_EQ(icon().a, held);
    EXPECT_FALSE(player->is_playing());
}

TEST_F(AnimationPlayerTest, LoopingAndZeroLengthClips) {
    player->play("Pulse");
    step(90);  // 1.5 s: half way through the second pass
    EXPECT_TRUE(player->is_playing("Pulse"));
    // 1.5 s in a looping clip of length 1 wraps to 0.5, where the line from 1 to 2 gives 1.5.
    EXPECT_NEAR(scale().x, 1.5f, 1e-3f);
    player->play("Snap");
    // No step is needed: a clip of length 0 applies its values and ends inside play, and it also
    // replaces the looping Pulse.
    EXPECT_EQ(scale().y, 3.0f);
    EXPECT_FALSE(player->is_playing());
}

TEST_F(AnimationPlayerTest, ConsoleDrivesThePlayer) {
    engine::Console console(*world);
    // run_text returns 0 when the whole script passes and 1 when an expectation fails. Show needs
    // 30 frames, so 40 leave it finished, and "none" then matches a player with nothing running.
    EXPECT_EQ(console.run_text("call Indicator AnimationPlayer.play Show\n"
                               "expect-animation Indicator Show\n"
                               "frames 40\n"
                               "expect-animation Indicator none\n",
                               "test"),
              0);
    EXPECT_EQ(alpha(), 1.0f);
    EXPECT_EQ(console.run_text("expect-animation Indicator Show\n", "test"), 1);
}

TEST_F(AnimationDataTest, PlaysTheDefaultClipWhenEnabledAndWarnsOfMissingTargets) {
    // The object is loaded inactive so that the test can see the clip start on activation and not
    // on load. The second and third tracks have no target to drive.
    load_text(R"({"objects": [{"name": "Pop", "active": false, "components": [
        {"type": "AnimationPlayer", "fields": {"default_clip": "In", "clips": [
          {"name": "In", "length": 1, "tracks": [
            {"property": "scale", "curve": [[0, 2, 0, 0], [1, 2, 0, 0]]},
            {"path": "Gone", "property": "scale", "curve": [[0, 0, 0, 0]]},
            {"property": "alpha", "curve": [[0, 0, 0, 0]]}]}]}}]}]})");
    auto& player = component<AnimationPlayer>("Pop");
    EXPECT_FALSE(player.is_playing());
    object("Pop").set_active(true);
    EXPECT_TRUE(player.is_playing("In"));
    // The first track still applies although the other two could not be bound.
    EXPECT_EQ(object("Pop").transform().local_scale(), (engine::Vec3{2, 2, 2}));
    EXPECT_TRUE(logged("track scale on \"Gone\": no such child"));
    EXPECT_TRUE(logged("track alpha on \"\": no CanvasGroup there"));
    object("Pop").set_active(false);
    object("Pop").set_active(true);
    // Activating again plays the clip again, but its missing targets are not reported a second
    // time. Both problems share one log message, hence a count of 1.
    EXPECT_EQ(logged_count("clip \"In\""), 1u) << "one warning per clip";
}

TEST_F(AnimationDataTest, BadClipsFailTheLoad) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"name": "A", "length": -1})", "negative length"},
        {R"({"length": 1})", "needs a \"name\""},
        {R"({"name": "A", "speed": 2})", "unknown animation clip key \"speed\""},
        {R"({"name": "A", "tracks": [{"property": "size", "curve": []}]})", "unknown value"},
        {R"({"name": "A", "tracks": [{"property": "alpha"}]})", "needs a \"curve\""},
    };
    for (auto [clip, message] : cases) {
        try {
            // Each case is spliced in as the single entry of the clips array, so the error can
            // come only from that clip.
            load_text(std::string(R"({"objects": [{"name": "P", "components": [{"type":
                "AnimationPlayer", "fields": {"clips": [)") +
                      clip + "]}}]}]}");
            ADD_FAILURE() << "accepted " << clip;
        } catch (const engine::DataError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
