/*
 * Moves a tween's position, turns it into an eased value for the kind's writer or applier, and
 * fires the events tied to ends, enabling and disabling. A step goes from OnUpdate through
 * UpdateFactor, where TweenFactor wraps, reflects or clamps the position, and on to apply.
 * Enabling resolves the kind, registers the step callback and shows the current position;
 * disabling takes the same callback out again. The end of the file reads, writes and copies event
 * entries and registers the fields and operations.
 */
#include "tweens/tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/data/registry.h"

namespace Flen {

// --- TweenFactor ------------------------------------------------------------------

void TweenFactor::SetPosition(float _position, TweenFlag flags) {
    const float p = _position;
    position = p;
    if (p >= 0.0f && p <= 1.0f) {
        // Only end is cleared here; finish keeps its value until Reset.
        end = TweenWhen{};
        return;
    }
    const bool loop = has_flag(flags, TweenFlag::Loop);
    const bool ping_pong = has_flag(flags, TweenFlag::PingPong);
    if (p > 1.0f) {
        if (ping_pong) {
            // Reflects the overshoot: p = 1.25 gives 1 - 1.25 + 1 = 0.75, now moving backwards.
            // Loop alone would give 0.25.
            position = std::floor(p) - p + 1.0f;
            forward = false;
        } else if (loop) {
            position = p - std::floor(p);
        } else {
            position = 1.0f;
            finish = true;
        }
        end = TweenWhen::LastPosition;
    } else {
        // Both bits are needed to turn round at 0: p = -0.25 becomes 0.25, moving forwards.
        // PingPong alone falls to the last branch, so it ends after one trip out and back.
        if (loop && ping_pong) {
            position = std::ceil(p) - p;
            forward = true;
        } else if (loop) {
            position = p + std::ceil(-p);
        } else {
            position = 0.0f;
            finish = true;
        }
        end = TweenWhen::FirstPosition;
    }
}

// --- ITween -------------------------------------------------------------------------

ITween::ITween() : onEvaluate([](float) {}) { _animation.keep_linear_in(&linear_); }

engine::AnimationCurve ITween::default_curve() {
    return engine::AnimationCurve({{0, 0, 0, 1}, {1, 1, 1, 0}});
}

void ITween::Duration(float value) {
    duration = value;
    // A duration of 0.5 gives a rate of 2 per second. Zero and negative durations give rate 0, so
    // steps leave the position where it is.
    perDelta = value > std::numeric_limits<float>::denorm_min() ? 1.0f / value : 0.0f;
}

void ITween::NormalizedPosition(float value) {
    const float v = std::clamp(value, 0.0f, 1.0f);
    if (v == factor.position) return;
    // Both branches show the value, but a move in the direction of travel also clears end through
    // UpdateFactor, while a move against it leaves end alone.
    const bool ahead = factor.forward ? v > factor.position : v < factor.position;
    if (ahead) {
        UpdateFactor(v);
    } else {
        factor.position = v;
        apply(v);
    }
}

void ITween::OnUpdate(float deltaTime) {
    if (deltaTime == 0.0f) return;
    if (time < delay) {
        time += deltaTime;
        // The step that completes the delay moves by its whole deltaTime, not just the excess:
        // with delay 0.5 and steps of 0.2, the third step brings time to 0.6 and moves by 0.2.
        if (time < delay) return;
    }
    UpdateFactor(factor.UpdatePosition(perDelta * deltaTime));
}

// Order: the new value is shown, a finished play disables the tween (its
// Disabled event fires here), then the end events fire.
void ITween::UpdateFactor(float position) {
    factor.SetPosition(position, flags);
    // Copied first because disabling below runs on_disabled, whose Reset clears both fields.
    const bool finish = factor.finish;
    const When end = factor.end;
    apply(factor.position);
    if (finish) set_enabled(false);
    if (end != When{}) fire_end_events(end);
}

void ITween::fire_end_events(When end) {
    // By index: a listener may append entries (GetEvent) while they fire.
    for (size_t i = 0; i < events.size(); ++i) {
        const When w = events[i].when;
        // FirstLastPosition entries match either end; end itself is never that value here, since
        // UpdateFactor uses it to mean no end was passed.
        if (w == When::FirstLastPosition || w == end) events[i].onEvent.fire();
    }
}

void ITween::fire_first(When when) {
    for (const Event& e : events)
        if (e.when == when) {
            e.onEvent.fire();
            return;
        }
}

void ITween::Play(bool forward) {
    factor.forward = forward;
    // A leftover finish would survive a step within 0..1 and make UpdateFactor disable the tween
    // again.
    factor.Reset();
    set_enabled(true);
}

void ITween::PlayForward(float normalizedPosition) {
    // Set before enabling, because on_enabled shows factor.position straight away.
    factor.position = normalizedPosition;
    factor.forward = true;
    factor.Reset();
    set_enabled(true);
}

void ITween::PlayReserve(float normalizedPosition) {
    factor.position = normalizedPosition;
    factor.forward = false;
    factor.Reset();
    set_enabled(true);
}

void ITween::Evaluate(float normalizedPosition) {
    apply(normalizedPosition);
}

engine::SceneEvent& ITween::GetEvent(When when) {
    for (Event& e : events)
        if (e.when == when) return e.onEvent;
    events.push_back(Event{when, {}});
    return events.back().onEvent;
}

void ITween::resolve() {
    // Marked first so that an apply reached from the kind's Evaluate does not resolve again. The
    // writer and step defaults must also precede that call, since set_writer replaces them from
    // inside it.
    resolved_ = true;
    writer_ = nullptr;
    step_ = &step_general;
    Applier applier = Evaluate();
    // An empty applier leaves the constructor's do-nothing function in place, so apply can still
    // call onEvaluate.
    if (applier) onEvaluate = std::move(applier);
}

void ITween::on_created() {
    if (!resolved_) resolve();
}

void ITween::on_enabled() {
    if (duration == 0.0f) return;  // inert: never registered, never moves
    // Each enabling with a nonzero duration waits out the full delay again.
    time = 0;
    perDelta = 1.0f / duration;
    if (!resolved_) resolve();  // picks the step the dispatcher calls
    BehaviourManager::AddEvent(update, step_callback(), false);
    // Removal matches on both object and function, so the exact step and list are remembered in
    // case step_ or update changes while the tween is enabled.
    registered_step_ = step_;
    registered_mode_ = update;
    registered_ = true;
    // The starting value is shown at once, even when a delay holds back the movement.
    apply(factor.position);
    fire_first(When::Enabled);
}

void ITween::on_disabled() {
    // A tween enabled with duration 0 was never registered, yet its Disabled event still fires
    // below.
    if (registered_) {
        registered_ = false;
        BehaviourManager::RemoveEvent(registered_mode_, {this, registered_step_});
    }
    factor.Reset();
    fire_first(When::Disabled);
}

}  // namespace Flen

// --- scene data -----------------------------------------------------------------------

void engine::FieldCodec<Flen::ITween::Event>::read(Flen::ITween::Event& v, const Json& j,
                                                   ReadContext& ctx) {
    if (!j.is_object())
        ctx.fail("expected a tween event {\"when\": ..., \"onEvent\": [...]}, got " + j.dump());
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "when" && it.key() != "onEvent")
            ctx.fail("unknown key \"" + it.key() + "\" in a tween event (expected when, onEvent)");
    // Starts from defaults, so an absent key means FirstLastPosition or an event without calls,
    // not what v held before.
    v = {};
    if (auto it = j.find("when"); it != j.end())
        FieldCodec<Flen::ITween::When>::read(v.when, *it, ctx);
    if (auto it = j.find("onEvent"); it != j.end())
        FieldCodec<SceneEvent>::read(v.onEvent, *it, ctx);
}

engine::Json engine::FieldCodec<Flen::ITween::Event>::write(const Flen::ITween::Event& v) {
    return Json{{"when", FieldCodec<Flen::ITween::When>::write(v.when)},
                {"onEvent", FieldCodec<SceneEvent>::write(v.onEvent)}};
}

void engine::FieldCodec<Flen::ITween::Event>::copy(const Flen::ITween::Event& from,
                                                   Flen::ITween::Event& to,
                                                   const CopyContext& ctx) {
    to.when = from.when;
    FieldCodec<SceneEvent>::copy(from.onEvent, to.onEvent, ctx);
}

namespace Flen {
ENGINE_TYPE(Flen::ITween, "ITween") {
    using Flen::ITween;
    t.field("flags", &ITween::flags);
    t.field("update", &ITween::update);
    t.field("_animation", &ITween::_animation);
    t.field("delay", &ITween::delay);
    t.field("duration", &ITween::duration);
    t.field("events", &ITween::events);
    t.operation("Play", &ITween::Play);
    t.operation("PlayForward", &ITween::PlayForward);
    t.operation("PlayReserve", &ITween::PlayReserve);
    t.operation("Toggle", &ITween::Toggle);
    // The cast picks the overload taking a float over the one that returns the kind's applier; the
    // casts below likewise pick setters over getters.
    t.operation("Evaluate", static_cast<void (ITween::*)(float)>(&ITween::Evaluate));
    t.operation("OnUpdate", &ITween::OnUpdate);
    t.operation("NormalizedPosition",
                static_cast<void (ITween::*)(float)>(&ITween::NormalizedPosition));
    t.operation("Duration", static_cast<void (ITween::*)(float)>(&ITween::Duration));
    t.operation("Forward", static_cast<void (ITween::*)(bool)>(&ITween::Forward));
}
}  // namespace Flen
