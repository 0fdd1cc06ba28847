/*
 * Exercises tween playback in layers: first the bare step arithmetic of TweenFactor, then
 * TweenCurve against the engine's own curve, then whole tweens loaded from JSON scenes, and last a
 * group that drives three timers. In the scene tests a probe records shown values as "v=..." and
 * event names in one log, so the order of effects can be compared as well as their number. Many of
 * them use the Manual mode, where time moves through the OnUpdate calls in the test itself; with a
 * duration of one second, a delta equals the change in normalized position. Enabling a tween
 * already shows a value, so the log is usually cleared after setup and before the step of
 * interest.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/types/data_error.h"
#include "tween_support.h"
#include "tweens/tween_group.h"

namespace {

using namespace tween_test;
using Flen::TweenFactor;
using Flen::TweenFlag;
using Flen::TweenWhen;
using Strings = std::vector<std::string>;

// --- TweenFactor::SetPosition ---------------------------------------------------

struct PositionCase {
    const char* what;
    TweenFlag flags;
    bool forward;
    // The target position handed to SetPosition, not a delta; it may lie several passes outside
    // 0..1.
    float p;
    float position;
    bool forward_after;
    bool finish;
    // The end that was run past, or the zero value when the position stayed inside. Landing
    // exactly on 0 or 1 counts as inside.
    TweenWhen end;
};

TEST(TweenFactorTest, SetPositionWrapsReflectsOrClamps) {
    const TweenFlag none = TweenFlag::None, loop = TweenFlag::Loop, pp = TweenFlag::PingPong,
                    both = TweenFlag::Loop | TweenFlag::PingPong;
    const TweenWhen last = TweenWhen::LastPosition, first = TweenWhen::FirstPosition, no{};
    // A crossing reduces the overshoot to its fraction before it is applied, so a long step makes
    // at most one turn. Ping-pong to 2.75 overshoots 1 by 1.75, keeps 0.75 and lands at 1 - 0.75 =
    // 0.25 going back; bouncing at both ends would have given 0.75 going forward. A loop to -2.25
    // lands at 0.75 in the same way. With PingPong alone, running past 0 finishes; adding Loop
    // makes it turn there too.
    const PositionCase cases[] = {
        {"inside", none, true, 0.4f, 0.4f, true, false, no},
        {"both ends are inside", both, false, 1.0f, 1.0f, false, false, no},
        {"zero is inside", loop, true, 0.0f, 0.0f, true, false, no},
        {"once, past 1", none, true, 1.2f, 1.0f, true, true, last},
        {"once, past 0", none, false, -0.2f, 0.0f, false, true, first},
        {"loop 1.25", loop, true, 1.25f, 0.25f, true, false, last},
        {"loop -0.25", loop, false, -0.25f, 0.75f, false, false, first},
        {"loop folds a long step", loop, true, 3.5f, 0.5f, true, false, last},
        {"loop -2.25", loop, false, -2.25f, 0.75f, false, false, first},
        {"ping-pong 1.25 turns back", pp, true, 1.25f, 0.75f, false, false, last},
        {"ping-pong folds a long step", pp, true, 2.75f, 0.25f, false, false, last},
        {"ping-pong alone finishes at 0", pp, false, -0.25f, 0.0f, false, true, first},
        {"both, -0.25 turns forward", both, false, -0.25f, 0.25f, true, false, first},
        {"both, 1.25 turns back", both, true, 1.25f, 0.75f, false, false, last},
        {"both, -1.5", both, false, -1.5f, 0.5f, true, false, first},
    };
    for (const PositionCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The start of 0.5 has no part in any expected result: the outcome follows from p, the
        // flags and the direction.
        TweenFactor f(0.5f, c.forward);
        f.end = TweenWhen::LastPosition;  // a stale end from an earlier step is replaced
        f.SetPosition(c.p, c.flags);
        EXPECT_FLOAT_EQ(f.position, c.position);
        EXPECT_EQ(f.forward, c.forward_after);
        EXPECT_EQ(f.finish, c.finish);
        EXPECT_EQ(f.end, c.end);
    }
}

TEST(TweenFactorTest, UpdatePositionStoresNothingAndResetClearsTheStep) {
    TweenFactor f(0.5f, false);
    // The delta is taken against the direction here, 0.5 - 0.2 = 0.3, and the result is returned
    // for the caller to use. The next line checks that the stored position did not move.
    EXPECT_FLOAT_EQ(f.UpdatePosition(0.2f), 0.3f);
    EXPECT_FLOAT_EQ(f.position, 0.5f);
    f.finish = true;
    f.end = TweenWhen::FirstPosition;
    // Reset drops the outcome of the last step but keeps the direction, so a tween that was
    // playing back still plays back afterwards.
    f.Reset();
    EXPECT_FALSE(f.finish);
    EXPECT_EQ(f.end, TweenWhen{});
    EXPECT_FALSE(f.forward);
}

// --- TweenCurve ---------------------------------------------------------------------

TEST(TweenCurveTest, EvaluatesExactlyLikeTheEngineCurve) {
    using engine::AnimationCurve;
    using engine::Keyframe;
    const float inf = std::numeric_limits<float>::infinity();
    // The sets cover the shapes an evaluator tends to treat apart: no key, one key, a straight
    // line, an ease, a peak above 1, an infinite slope, two keys at the same time 0.2, and several
    // segments in a row.
    const std::vector<std::vector<Keyframe>> curves = {
        {},
        {{0.5f, 0.7f, 0, 0}},
        {{0, 0, 0, 1}, {1, 1, 1, 0}},
        {{0, 0, 0, 0}, {1, 1, 0, 0}},
        {{0, 0, 0, 0}, {0.6f, 1.2f, 0, 0}, {1, 1, 0, 0}},
        {{0, 0, 0, inf}, {1, 1, 0, 0}},
        {{0.2f, 1, 0, -2}, {0.2f, 0.5f, 0, 0}, {0.9f, 0, 3, 3}},
        {{0, 0, 0, 0}, {0.25f, 1, 0, 0}, {0.5f, 0, 0, 0}, {0.75f, 1, 0, 0}, {1, 0, 0, 0}},
    };
    // Times before the first key and after the last, times exactly on a key, times between keys,
    // and NaN.
    const float ts[] = {-1,   0,     0.1f, 0.2f, 0.25f, 0.5f,
                        0.6f, 0.77f, 0.9f, 1,    2,     std::numeric_limits<float>::quiet_NaN()};
    for (size_t c = 0; c < curves.size(); ++c) {
        SCOPED_TRACE(c);
        const AnimationCurve reference(curves[c]);
        // The tween's curve is built by conversion from the engine's, so both start from the same
        // keys.
        Flen::TweenCurve curve = reference;
        EXPECT_EQ(curve.size(), reference.size());
        for (float t : ts) {
            SCOPED_TRACE(t);
            const float want = reference.evaluate(t), got = curve.evaluate(t);
            // NaN compares unequal to itself, so it needs its own check. All other results must be
            // equal exactly, not just close; a faster evaluation that rounds differently would
            // fail here.
            if (std::isnan(want))
                EXPECT_TRUE(std::isnan(got));
            else
                EXPECT_EQ(got, want);
        }
    }
}

// --- stepping -----------------------------------------------------------------------

class TweenCore : public TweenTest {
protected:
    // A Manual TweenTimer "T" (moved by OnUpdate) with event entries marking the probe.
    ITween& manual_timer(Json fields) {
        // Set last, so it replaces any update mode the caller passed in.
        fields["update"] = "Manual";
        load_one("TweenTimer", std::move(fields));
        return tween();
    }
};

TEST_F(TweenCore, NewTweenRunsOneSecondOfFixedStepsAndDisablesItself) {
    load_one("TweenTimer", Json::object());
    ITween& t = tween();
    EXPECT_EQ(t.update, Mode::FixedStep);
    EXPECT_EQ(t.duration, 1.0f);
    EXPECT_EQ(probe().values, std::vector<float>{0.0f});  // shown when enabled
    // Half of the default second: the tween must still be running.
    step_seconds(0.5);
    EXPECT_TRUE(t.enabled());
    // 1.1 seconds in all, so the run passes 1, is clamped to exactly 1 and ends. The tween must
    // then leave the FixedStep list, or it would go on being stepped while disabled.
    step_seconds(0.6);
    EXPECT_FALSE(t.enabled());
    EXPECT_EQ(probe().values.back(), 1.0f);
    EXPECT_EQ(t.NormalizedPosition(), 1.0f);
    EXPECT_EQ(registered(Mode::FixedStep), 0u);
}

TEST_F(TweenCore, LastStepOfAOneShotShowsTheValueThenDisabledThenEndEvents) {
    ITween& t = manual_timer(
        {{"events",
          Json::array({entry("FirstPosition", "first"), entry("LastPosition", "last"),
                       entry("Disabled", "disabled"), entry("FirstLastPosition", "either"),
                       entry("Disabled", "second disabled"),
                       entry("LastPosition", "last again")})}});
    // From 0.9 a single step of 0.3 reaches 1.2 and finishes, which puts all the effects of the
    // last step into one short log.
    t.NormalizedPosition(0.9f);
    probe().log.clear();
    t.OnUpdate(0.3f);
    // The value comes first and the end events last, after the tween has been disabled, so an end
    // listener already sees it stopped. All entries matching the end fire in list order, while the
    // second Disabled entry stays silent.
    EXPECT_EQ(probe().log, (Strings{"v=1", "disabled", "last", "either", "last again"}));
    EXPECT_FALSE(t.enabled());
    EXPECT_EQ(t.factor.position, 1.0f);
    EXPECT_FALSE(t.factor.finish);  // cleared by disabling
}

TEST_F(TweenCore, LoopWrapsOncePerCrossingWithoutDisabling) {
    ITween& t = manual_timer(
        {{"flags", "Loop"},
         {"events", Json::array({entry("LastPosition", "last"), entry("FirstPosition", "first"),
                                 entry("Disabled", "disabled")})}});
    t.NormalizedPosition(0.9f);
    probe().log.clear();
    // 0.9 + 0.35 = 1.25, which wraps to 0.25. The mark is "last" because the end that was run past
    // counts, not the one the position reappears at.
    t.OnUpdate(0.35f);
    EXPECT_NEAR(t.NormalizedPosition(), 0.25f, 1e-6f);
    EXPECT_TRUE(t.Forward());
    EXPECT_EQ(probe().log, (Strings{"v=0.25", "last"}));
    probe().log.clear();
    // The end of the previous step must not linger: 0.25 + 0.1 stays inside, so nothing but the
    // value is logged.
    t.OnUpdate(0.1f);
    EXPECT_EQ(probe().log, (Strings{"v=0.35"}));
    EXPECT_TRUE(t.enabled());
}

TEST_F(TweenCore, PingPongAloneTurnsAtOneAndFinishesAtZero) {
    ITween& t = manual_timer(
        {{"flags", "PingPong"},
         {"events", Json::array({entry("LastPosition", "last"), entry("FirstPosition", "first"),
                                 entry("Disabled", "disabled")})}});
    probe().log.clear();
    // 0.25 is exact in binary, so the fourth step lands on exactly 1 without turning. The fifth
    // reaches 1.25, is reflected to 0.75 and fires "last".
    for (int i = 0; i < 5; ++i) t.OnUpdate(0.25f);  // 1.25: turns
    EXPECT_EQ(probe().log.back(), "last");
    EXPECT_FALSE(t.Forward());
    EXPECT_TRUE(t.enabled());
    probe().log.clear();
    for (int i = 0; i < 4; ++i) t.OnUpdate(0.25f);  // back past 0
    // Going back from 0.75, the third step lands on 0 and is still inside. The fourth would reach
    // -0.25, so it is clamped, shows 0 a second time and finishes.
    EXPECT_EQ(probe().log, (Strings{"v=0.5", "v=0.25", "v=0", "v=0", "disabled", "first"}));
    EXPECT_FALSE(t.enabled());
    EXPECT_EQ(t.NormalizedPosition(), 0.0f);
}

TEST_F(TweenCore, LoopAndPingPongTurnAtBothEndsForEver) {
    // The number 3 sets both flags at once; scene data may give flags as a number or by name.
    ITween& t = manual_timer(
        {{"flags", 3},
         {"events", Json::array({entry("LastPosition", "top"), entry("FirstPosition", "bottom"),
                                 entry("FirstLastPosition", "end")})}});
    std::vector<std::string> marks;
    // Steps 10, 20 and 30 reach an end only to within rounding, so those crossings may come one
    // step later. The total is not affected, because the run stops 0.4 of a pass beyond the last
    // crossing.
    for (int i = 0; i < 38; ++i) {
        probe().log.clear();
        t.OnUpdate(0.3f);
        // Shown values begin with "v=", so the names of the event entries here must not begin with
        // that letter.
        for (const std::string& s : probe().log)
            if (s[0] != 'v') marks.push_back(s);
        ASSERT_GE(t.NormalizedPosition(), 0.0f);
        ASSERT_LE(t.NormalizedPosition(), 1.0f);
    }
    // 38 steps of 0.3 cover 11.4 passes: 11 crossings, alternating.
    ASSERT_EQ(marks.size(), 2u * 11u);
    // A crossing leaves two marks, the one for its own end and then "end", so i / 2 is the number
    // of the crossing. Even crossings are at 1, odd ones at 0. The size check above keeps i + 1 in
    // range.
    for (size_t i = 0; i < marks.size(); i += 2) {
        EXPECT_EQ(marks[i], (i / 2) % 2 == 0 ? "top" : "bottom");
        EXPECT_EQ(marks[i + 1], "end");
    }
    EXPECT_TRUE(t.enabled());
}

TEST_F(TweenCore, DelayHoldsTheFirstStepsThenAppliesTheWholeStep) {
    ITween& t = manual_timer({{"delay", 0.5}});
    // The delay clock reads 0.2 and 0.4 on the first two steps, both short of 0.5. The third
    // brings it to 0.6 and moves the tween by the full 0.2, not just the 0.1 left over.
    const float expected[] = {0.0f, 0.0f, 0.2f, 0.4f};
    for (float e : expected) {
        t.OnUpdate(0.2f);
        EXPECT_NEAR(t.NormalizedPosition(), e, 1e-6f);
    }
    EXPECT_FLOAT_EQ(t.time, 0.6f);  // stops advancing once the delay has run out
    // A Play call on the enabled tween keeps the spent delay; re-enabling restarts it.
    t.PlayForward(0);
    // The clock still stands at 0.6, so this step moves the tween at once.
    t.OnUpdate(0.2f);
    EXPECT_NEAR(t.NormalizedPosition(), 0.2f, 1e-6f);
    t.set_enabled(false);
    t.PlayForward(0);
    // Enabling set the clock back to zero, and 0.2 is again short of the delay of 0.5.
    t.OnUpdate(0.2f);
    EXPECT_EQ(t.NormalizedPosition(), 0.0f);
}

TEST_F(TweenCore, ZeroStepDoesNothing) {
    ITween& t = manual_timer({{"delay", 0.5}});
    probe().log.clear();
    // A zero delta must leave without counting towards the delay and without showing the value
    // again.
    t.OnUpdate(0);
    EXPECT_EQ(t.time, 0.0f);
    EXPECT_TRUE(probe().log.empty());
}

TEST_F(TweenCore, OnlyTheFirstEnabledAndDisabledEntriesFire) {
    ITween& t = manual_timer(
        {{"events",
          Json::array({entry("Disabled", "disabled 1"), entry("Enabled", "enabled 1"),
                       entry("Enabled", "enabled 2"), entry("Disabled", "disabled 2")})}});
    // The start value is shown before the Enabled event, so a listener finds the target already in
    // place. Position events differ from these two kinds: all their matching entries fire.
    EXPECT_EQ(probe().log, (Strings{"v=0", "enabled 1"}));
    probe().log.clear();
    t.set_enabled(false);
    t.set_enabled(true);
    EXPECT_EQ(probe().log, (Strings{"disabled 1", "v=0", "enabled 1"}));
}

TEST_F(TweenCore, WritingNormalizedPosition) {
    ITween& t = manual_timer({{"events", Json::array({entry("FirstLastPosition", "end"),
                                                      entry("Disabled", "disabled")})}});
    probe().log.clear();
    // Going forward from 0, the target is clamped from 1.5 to 1 and applied as a step. That step
    // lands on 1 without running past it, so neither "end" nor "disabled" is logged and the tween
    // stays enabled.
    t.NormalizedPosition(1.5f);  // ahead, clamped: applied as a step that stays in range
    EXPECT_EQ(t.NormalizedPosition(), 1.0f);
    EXPECT_EQ(probe().log, (Strings{"v=1"}));
    probe().log.clear();
    t.NormalizedPosition(1.0f);  // the current position: nothing
    EXPECT_TRUE(probe().log.empty());
    // Clamped to 0. Moving against the play direction must not count as reaching an end, although
    // the position now stands on one.
    t.NormalizedPosition(-3.0f);  // behind: stored and shown
    EXPECT_EQ(t.NormalizedPosition(), 0.0f);
    EXPECT_EQ(probe().log, (Strings{"v=0"}));
    EXPECT_TRUE(t.enabled());
    // A disabled tween stays disabled.
    t.set_enabled(false);
    // The value is still written to the target; writing a position is no reason to start playing.
    t.NormalizedPosition(0.5f);
    EXPECT_FALSE(t.enabled());
    EXPECT_EQ(probe().values.back(), 0.5f);
}

TEST_F(TweenCore, DurationProperty) {
    ITween& t = manual_timer({{"duration", 2}});
    // perDelta is the normalized distance covered per second, 1 / duration: 2 gives 0.5 and 4
    // gives 0.25. A duration of 0 is stored as 0 instead of being divided by.
    EXPECT_FLOAT_EQ(t.perDelta, 0.5f);
    t.Duration(0);
    EXPECT_EQ(t.Duration(), 0.0f);
    EXPECT_EQ(t.perDelta, 0.0f);
    // 0.5 seconds times a perDelta of 0 is no movement, so the tween neither finishes nor disables
    // itself.
    t.OnUpdate(0.5f);
    EXPECT_EQ(t.NormalizedPosition(), 0.0f);  // stands still
    EXPECT_TRUE(t.enabled());
    t.Duration(4);
    EXPECT_FLOAT_EQ(t.perDelta, 0.25f);
}

TEST_F(TweenCore, ZeroDurationIsInertWhenEnabled) {
    load_one("TweenTimer", {{"duration", 0},
                            {"update", "Frame"},
                            {"events", Json::array({entry("Enabled", "enabled")})}});
    EXPECT_TRUE(tween().enabled());
    EXPECT_TRUE(probe().log.empty());  // no value shown, no Enabled event
    // No manager has come into being, which shows that the tween registered with no update list
    // although its mode is Frame.
    EXPECT_FALSE(BehaviourManager::instance);
    step(10);
    EXPECT_TRUE(probe().log.empty());
    EXPECT_TRUE(tween().enabled());
}

TEST_F(TweenCore, NegativeDurationMovesAgainstTheDirection) {
    ITween& t = manual_timer({{"duration", -1}});
    t.NormalizedPosition(0.5f);
    // perDelta is -1, so the step is 0.5 + 0.25 * -1 = 0.25 even though the tween is set to play
    // forward.
    t.OnUpdate(0.25f);
    EXPECT_FLOAT_EQ(t.NormalizedPosition(), 0.25f);
}

TEST_F(TweenCore, PlayAfterFinishing) {
    ITween& t = manual_timer(
        {{"events", Json::array({entry("LastPosition", "last"), entry("Enabled", "enabled")})}});
    t.OnUpdate(2);
    ASSERT_FALSE(t.enabled());
    probe().log.clear();
    // Play keeps the position. Enabling shows 1 and fires "enabled", then the step to 1.1 is
    // clamped, shows 1 again and fires "last".
    t.Play(true);  // at 1: finishes again on the next step
    t.OnUpdate(0.1f);
    EXPECT_EQ(probe().log, (Strings{"v=1", "enabled", "v=1", "last"}));
    EXPECT_FALSE(t.enabled());
    t.Play(false);  // plays back from 1
    t.OnUpdate(0.25f);
    EXPECT_FLOAT_EQ(t.NormalizedPosition(), 0.75f);
    // Toggle reverses the direction of the running tween, which then climbs from 0.75 to exactly
    // 1.
    t.Toggle();
    t.OnUpdate(0.25f);
    EXPECT_FLOAT_EQ(t.NormalizedPosition(), 1.0f);
    EXPECT_TRUE(t.enabled());  // reaching 1 is not running past it
}

TEST_F(TweenCore, PlayOnAnEnabledTweenOnlyChangesThePlayState) {
    ITween& t = manual_timer({{"events", Json::array({entry("Enabled", "enabled")})}});
    t.OnUpdate(0.5f);
    probe().log.clear();
    // Stores position 0.8 and the backward direction without touching the target. The following
    // step of 0.3 then shows 0.5, with no trace of 0.8.
    t.PlayReserve(0.8f);
    EXPECT_TRUE(probe().log.empty());  // shown at the next step; no Enabled event again
    EXPECT_FALSE(t.Forward());
    t.OnUpdate(0.3f);
    EXPECT_EQ(probe().log, (Strings{"v=0.5"}));
    // The stored 2.0 becomes 2.1 with the next step, which is past 1 and therefore clamped and
    // finished like any other overrun.
    t.PlayForward(2.0f);  // not clamped: the next step runs past 1
    t.OnUpdate(0.1f);
    EXPECT_FALSE(t.enabled());
    EXPECT_EQ(t.NormalizedPosition(), 1.0f);
}

TEST_F(TweenCore, EvaluateShowsACurveValueWithoutChangingThePlayState) {
    // The curve runs from 0 to 2, so the value at 1 lies outside the usual range and proves that
    // the curve was read and its result not clamped.
    ITween& t = manual_timer(
        {{"_animation", Json::array({Json::array({0, 0, 0, 0}), Json::array({1, 2, 0, 0})})}});
    t.OnUpdate(0.25f);
    probe().log.clear();
    t.Evaluate(1.0f);
    EXPECT_EQ(probe().log, (Strings{"v=2"}));
    EXPECT_FLOAT_EQ(t.NormalizedPosition(), 0.25f);
    EXPECT_TRUE(t.enabled());
}

TEST_F(TweenCore, GetEventAppendsAnEntryOnceAndListenersHearIt) {
    ITween& t = manual_timer({{"events", Json::array({entry("Enabled", "enabled")})}});
    // There is no Disabled entry yet, so one is appended with an empty event. Asking again must
    // return that same entry, which the address comparison checks; a second one would stay silent,
    // since only the first Disabled entry fires.
    engine::SceneEvent& e = t.GetEvent(ITween::When::Disabled);
    EXPECT_TRUE(e.empty());
    ASSERT_EQ(t.events.size(), 2u);
    EXPECT_EQ(t.events[1].when, ITween::When::Disabled);
    EXPECT_EQ(&t.GetEvent(ITween::When::Disabled), &t.events[1].onEvent);
    EXPECT_EQ(t.events.size(), 2u);
    EXPECT_EQ(&t.GetEvent(ITween::When::Enabled), &t.events[0].onEvent);

    // A listener subscribes through it.
    engine::SceneEventCall call;
    // A call names its target object, the component type on it, an operation looked up by name in
    // that type, and the argument to pass. Here it makes the probe on T log "heard".
    call.target = &object("T");
    call.type = &engine::TypeInfo::of<TweenProbe>();
    call.operation = call.type->operation("mark");
    call.arg = std::string("heard");
    t.GetEvent(ITween::When::Disabled).add(call);
    t.set_enabled(false);
    EXPECT_EQ(probe().log.back(), "heard");
}

TEST_F(TweenCore, TimeScaleZeroFreezesFrameTweensButNotUnscaledOnes) {
    load(Json::array(
        {tween_object("TweenTimer", {{"update", "Frame"}}),
         {{"name", "U"},
          {"components", Json::array({{{"type", "TweenProbe"}},
                                      {{"type", "TweenTimer"},
                                       {"fields",
                                        {{"update", "UnscaledTime"},
                                         {"onUpdated", Json::array({value_call("U")})}}}}})}}}));
    // Scaled time now stands still, while the unscaled list goes on receiving real frame time. U
    // reports to its own probe, so the two tweens do not share a log.
    world->time.time_scale = 0;
    step(30);
    EXPECT_EQ(tween("T").NormalizedPosition(), 0.0f);
    EXPECT_NEAR(tween("U").NormalizedPosition(), 30 * frame_time, 1e-4f);
}

TEST_F(TweenCore, TweenWithoutTargetStillTimesLoopsAndFiresEvents) {
    load_one("TweenAlpha", {{"update", "Frame"},
                            {"flags", "Loop"},
                            {"duration", 0.1},
                            {"events", Json::array({entry("LastPosition", "wrapped")})}});
    // With a duration of 0.1, 0.35 seconds cross the end at 0.1, 0.2 and 0.3. A TweenAlpha reports
    // no value to the probe, so the log holds just those three marks.
    step_seconds(0.35);
    EXPECT_EQ(probe().log.size(), 3u);
    EXPECT_TRUE(tween().enabled());
}

TEST_F(TweenCore, ACurveOrFieldsChangedWhilePlayingAreReadByTheNextStep) {
    // Two playing tweens stepped together by the Frame list.
    load(Json::array({tween_object("TweenTimer", {{"update", "Frame"}}),
                      {{"name", "U"},
                       {"components",
                        Json::array({{{"type", "TweenProbe"}},
                                     {{"type", "TweenTimer"},
                                      {"fields",
                                       {{"update", "Frame"},
                                        {"onUpdated", Json::array({value_call("U")})}}}}})}}}));
    step();
    auto& t = static_cast<Flen::TweenTimer&>(tween("T"));
    // A flat curve gives 0.5 at any position, so the check below does not depend on how far T has
    // come. It fails if the tween still uses anything derived from its old curve.
    t._animation = engine::AnimationCurve({{0, 0.5f, 0, 0}, {1, 0.5f, 0, 0}});
    static_cast<Flen::TweenTimer&>(tween("U")).to = 3.0f;
    step();
    EXPECT_EQ(probe("T").values.back(), 0.5f);
    // Two frames have passed and the default curve is a straight line, so U shows its new end
    // value times 2 * frame_time.
    EXPECT_NEAR(probe("U").values.back(), 3.0f * 2.0f * frame_time, 1e-5f);
    // A copy of the curve is a curve of its own: assigning to it leaves the tween's.
    Flen::TweenCurve copy = t._animation;
    copy = ITween::default_curve();
    step();
    EXPECT_EQ(probe("T").values.back(), 0.5f);
    t._animation = copy;
    // The fourth frame. The position kept advancing under the flat curve, so after the swap the
    // straight line gives 4 * frame_time and not a restart from 0.
    step();
    EXPECT_NEAR(probe("T").values.back(), 4.0f * frame_time, 1e-5f);
}

TEST_F(TweenCore, ChangingUpdateWhileEnabledUnregistersFromTheRightList) {
    load_one("TweenTimer", {{"update", "Frame"}});
    ITween& t = tween();
    EXPECT_EQ(registered(Mode::Frame), 1u);
    // Disabling must leave the Frame list joined earlier, although update now says LateFrame.
    // Going by the current field would leave an entry behind in Frame.
    t.update = Mode::LateFrame;
    t.set_enabled(false);
    EXPECT_EQ(registered(Mode::Frame), 0u);
    t.set_enabled(true);
    EXPECT_EQ(registered(Mode::LateFrame), 1u);
    object("T").destroy();
    // Destruction is completed by the step, after which the list may hold no entry for the dead
    // tween.
    step();
    EXPECT_EQ(registered(Mode::LateFrame), 0u);
}

TEST_F(TweenCore, BadUpdateModeIsRefused) {
    // In scene data: a load error naming the seven values.
    try {
        load_one("TweenTimer", {{"update", 9}});
        ADD_FAILURE() << "the load should fail";
    } catch (const engine::DataError& e) {
        EXPECT_NE(
            std::string(e.what()).find("expected one of: Manual, Frame, LateFrame, FixedStep, "
                                       "UnscaledTime, EndOfFrame, BeginRender"),
            std::string::npos)
            << e.what();
    }
    // Set from code: a fault line when enabling; nothing is registered.
    load_one("TweenTimer", {{"update", "Frame"}});
    ITween& t = tween();
    t.set_enabled(false);
    // The cast gets around the check made on scene data, so the value has to be caught when the
    // tween is enabled.
    t.update = Mode(9);
    t.set_enabled(true);
    EXPECT_TRUE(logged("update mode 9 is not one of the seven"));
    // Disabling has to cope with a tween that joined no list.
    t.set_enabled(false);
    for (int m = 0; m < BehaviourManager::mode_count; ++m) EXPECT_EQ(registered(Mode(m)), 0u);
}

// --- TweenGroup ---------------------------------------------------------------------

class TweenGroupTest : public TweenTest {
protected:
    // Three disabled Manual timers and a disabled group, so nothing plays until a test asks for
    // it. Without that, loading would already start the members, as the group plays automatically
    // when enabled.
    void SetUp() override {
        Json members = Json::array();
        for (const char* name : {"A", "B", "C"})
            members.push_back(
                {{"name", name},
                 {"components", Json::array({{{"type", "TweenTimer"},
                                              {"enabled", false},
                                              {"fields", {{"update", "Manual"}}}}})}});
        // The empty slot between A and B makes every group call in these tests pass over a null
        // entry before it reaches B and C.
        members.push_back(
            {{"name", "G"},
             {"components", Json::array({{{"type", "TweenGroup"},
                                          {"enabled", false},
                                          {"fields", {{"tweens", {"A", nullptr, "B", "C"}}}}}})}});
        load(members);
    }
    Flen::TweenGroup& group() { return component<Flen::TweenGroup>("G"); }
};

TEST_F(TweenGroupTest, EnablingPlaysEveryMemberFromTheStart) {
    // B starts out of line with the others, so the checks can tell a real restart from members
    // that were at 0 and forward anyway.
    tween("B").NormalizedPosition(0.7f);
    tween("B").Forward(false);
    group().set_enabled(true);
    for (const char* name : {"A", "B", "C"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(tween(name).enabled());
        EXPECT_EQ(tween(name).NormalizedPosition(), 0.0f);
        EXPECT_TRUE(tween(name).Forward());
    }
}

TEST_F(TweenGroupTest, PlayBackwardsPlaysEachMemberBackFromWhereItStands) {
    tween("A").NormalizedPosition(0.5f);
    tween("B").NormalizedPosition(0.8f);
    // Play takes just a direction and keeps the positions: A goes from 0.5 to 0.25 and B from 0.8
    // to 0.55. C stands at 0 and is left unstepped, since a step back would finish it.
    group().Play(false);
    tween("A").OnUpdate(0.25f);
    tween("B").OnUpdate(0.25f);
    EXPECT_FLOAT_EQ(tween("A").NormalizedPosition(), 0.25f);
    EXPECT_FLOAT_EQ(tween("B").NormalizedPosition(), 0.55f);
    EXPECT_TRUE(tween("C").enabled());
    EXPECT_FALSE(tween("C").Forward());
}

TEST_F(TweenGroupTest, StopAndSetNormalizedPositionSkipEmptyAndDestroyedEntries) {
    group().PlayForward(0);
    object("C").destroy();
    // A and B are Manual, so the frame that completes the destruction does not move them.
    step();  // C is gone now
    group().Stop();
    EXPECT_FALSE(tween("A").enabled());
    EXPECT_FALSE(tween("B").enabled());
    // Stopped members take the position as well, and stay stopped.
    group().SetNormalizedPosition(0.4f);
    EXPECT_EQ(tween("A").NormalizedPosition(), 0.4f);
    EXPECT_EQ(tween("B").NormalizedPosition(), 0.4f);
    group().Toggle();
    EXPECT_FALSE(tween("A").Forward());
    // Empty and destroyed entries are skipped but keep their slots: A, the empty one, B and C.
    EXPECT_EQ(group().Tweens().size(), 4u);
    EXPECT_TRUE(group().PlayAutomatically());
}

}  // namespace
