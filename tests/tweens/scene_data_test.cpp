// Tweens configured from scene files: fields, events, curves and the probe the
// other tween tests use.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/data/registry.h"
#include "engine/types/data_error.h"
#include "engine/ui/canvas_group.h"
#include "tween_support.h"
#include "tweens/tween_group.h"

namespace tween_test {
// These operation names are what a scene event's "operation" must match; panel_scene calls "mark"
// and passes its "arg" as the text to log.
ENGINE_TYPE(tween_test::TweenProbe, "TweenProbe") {
    t.operation("mark", &tween_test::TweenProbe::mark);
    t.operation("value", &tween_test::TweenProbe::value);
}
}  // namespace tween_test

namespace {

using namespace tween_test;

// A fading panel: a canvas group faded in over 0.5 s of frames after a 0.25 s
// delay, a looping pulse on its button, and a group restarting both.
const char* const panel_scene = R"({"objects": [
  {"name": "Panel", "components": [
    {"type": "CanvasGroup", "fields": {"alpha": 0}},
    {"type": "TweenAlpha", "fields": {
      "update": "Frame", "from": 0, "to": 1, "delay": 0.25, "duration": 0.5,
      "_animation": [[0, 0, 0, 0], [1, 1, 2, 0]],
      "events": [{"when": "Disabled", "onEvent": [
        {"target": "Panel/Button", "type": "TweenProbe", "operation": "mark",
         "arg": "faded in"}]}]}}],
   "children": [
    {"name": "Button", "components": [
      {"type": "TweenProbe"},
      {"type": "TweenScale", "fields": {
        "update": "UnscaledTime", "flags": "LoopPingPong", "from": [1, 1, 1], "to": [1.1, 1.1, 1],
        "duration": 0.2,
        "events": [{"when": "LastPosition", "onEvent": [
          {"target": "Panel/Button", "type": "TweenProbe", "operation": "mark",
           "arg": "big"}]}]}}]}]},
  {"name": "Group", "components": [
    {"type": "TweenGroup", "fields": {"playAutomatically": false,
                                      "tweens": ["Panel", "Panel/Button"]}}]}
]})";

class SceneData : public TweenTest {};

// Plays the scene through one timeline: the fade waits until 0.25 s, runs for 0.5 s and so ends at
// 0.75 s. The three steps stop at 0.2, 0.5 and 1.0 s, which is before, inside and after it.
TEST_F(SceneData, LoadsAndPlaysATweenedPanel) {
    load_text(panel_scene);
    auto& alpha = component<Flen::TweenAlpha>("Panel");
    auto& scale = component<Flen::TweenScale>("Panel/Button");
    auto& group = component<engine::CanvasGroup>("Panel");
    EXPECT_EQ(alpha.update, Mode::Frame);
    EXPECT_EQ(alpha.delay, 0.25f);
    // Asserted rather than expected, because the next check indexes the first event.
    ASSERT_EQ(alpha.events.size(), 1u);
    EXPECT_EQ(alpha.events[0].when, ITween::When::Disabled);
    // The single scene name "LoopPingPong" loads as two flags combined.
    EXPECT_EQ(scale.Flags(), Flen::TweenFlag::Loop | Flen::TweenFlag::PingPong);
    EXPECT_EQ(alpha._animation.size(), 2u);

    step_seconds(0.2);
    EXPECT_EQ(group.alpha, 0.0f);  // still in the delay
    // Now 0.5 s in total, about 0.25 s into the fade, so alpha lies strictly between its ends. The
    // exact value depends on the curve and the frame steps, so only the range is checked.
    step_seconds(0.3);
    EXPECT_GT(group.alpha, 0.0f);
    EXPECT_LT(group.alpha, 1.0f);
    step_seconds(0.5);
    EXPECT_EQ(group.alpha, 1.0f);
    // A tween without a loop flag disables itself at its end, and that is what fires the
    // "Disabled" event counted below.
    EXPECT_FALSE(alpha.enabled());
    TweenProbe& button = probe("Panel/Button");
    ASSERT_FALSE(button.log.empty());
    EXPECT_EQ(std::count(button.log.begin(), button.log.end(), "faded in"), 1);
    // Even if 0.2 s covers only one direction of the pulse, it is largest near 0.2, 0.6 and 1.0 s.
    // Asking for two keeps the check independent of whether the last peak lands inside the final
    // frame.
    EXPECT_GE(std::count(button.log.begin(), button.log.end(), "big"), 2);  // 1 s of pulses
    const engine::Vec3 s = scale.transform().local_scale();
    EXPECT_GE(s.x, 1.0f);
    // The small margin allows for float rounding at the top of the pulse.
    EXPECT_LE(s.x, 1.1f + 1e-5f);
    EXPECT_TRUE(scale.enabled());

    // A scene event replays the fade through the group.
    component<Flen::TweenGroup>("Group").PlayForward(0);
    // The group lists "Panel", so playing it enables the finished fade again. Alpha is back at its
    // start value at once, before any frame is stepped.
    EXPECT_TRUE(alpha.enabled());
    EXPECT_EQ(group.alpha, 0.0f);
}

TEST_F(SceneData, FieldsWriteBackAsTheyWereRead) {
    load_text(panel_scene);
    auto& alpha = component<Flen::TweenAlpha>("Panel");
    const engine::TypeInfo& type = alpha.type();
    // Writes one field back to JSON through the type's own description, the same one that names it
    // for loading.
    auto write = [&](const char* field) { return type.field(field)->access->write(alpha); };
    EXPECT_EQ(write("update"), "Frame");
    // The panel's scene text sets no flags on this tween, so the default is written, as a name and
    // not a number.
    EXPECT_EQ(write("flags"), "None");
    EXPECT_EQ(write("events")[0]["when"], "Disabled");
    EXPECT_EQ(write("events")[0]["onEvent"][0]["arg"], "faded in");
    EXPECT_EQ(write("_animation"), Json::array({{0, 0, 0, 0}, {1, 1, 2, 0}}));
}

TEST_F(SceneData, CopiesKeepTheirSettingsAndTheirOwnTargets) {
    load_text(panel_scene);
    engine::SceneObject& copy = world->instantiate(object("Panel"));
    auto* alpha = copy.get_component<Flen::TweenAlpha>();
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->duration, 0.5f);
    // No frame is stepped in this test, so this call alone moves the copy's alpha from 0 to 1. The
    // original panel must stay at 0, which shows that the copied tween drives the canvas group
    // beside it and not the one it was copied from.
    alpha->Evaluate(1.0f);
    EXPECT_EQ(copy.get_component<engine::CanvasGroup>()->alpha, 1.0f);
    EXPECT_EQ(component<engine::CanvasGroup>("Panel").alpha, 0.0f);
}

// One faulty component: its type name, its fields as raw JSON text, and a part of the error
// message that loading must give.
struct BadField {
    const char* kind;
    const char* fields;
    const char* message;
};

// The cases cover wrong kinds of value, unknown names and unknown keys. "Offset" is refused for a
// scale although a position takes it, so the names allowed depend on the component.
TEST_F(SceneData, BadFieldsAreLoadErrors) {
    const BadField cases[] = {
        {"TweenTimer", R"({"update": 7})", "expected one of: Manual, Frame"},
        {"TweenTimer", R"({"update": "Sometimes"})", "unknown value \"Sometimes\""},
        {"TweenTimer", R"({"flags": 4})", "expected one of: None, Loop, PingPong, LoopPingPong"},
        {"TweenPosition", R"({"space": 3})", "expected one of: Local, World, Offset"},
        {"TweenScale", R"({"space": "Offset"})", "expected one of: Local, World"},
        {"TweenTimer", R"({"events": [{"when": "Sometimes"}]})", "unknown value \"Sometimes\""},
        {"TweenTimer", R"({"events": [{"when": "Enabled", "then": []}]})", "unknown key \"then\""},
        {"TweenTimer", R"({"events": [3]})", "expected a tween event"},
    };
    // Each case is pasted into a scene of one object, and the trace names the fields that failed.
    for (const BadField& c : cases) {
        SCOPED_TRACE(c.fields);
        std::string text = std::string(R"({"objects": [{"name": "T", "components": [{"type": ")") +
                           c.kind + R"(", "fields": )" + c.fields + "}]}]}";
        try {
            load_text(text);
            // Reached only when the load did not throw, so a bad field that is silently accepted
            // fails the test.
            ADD_FAILURE() << "loaded";
        } catch (const engine::DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
