#pragma once
// The tween core: ITween, the abstract behaviour that owns timing, direction,
// looping, ping-pong, the easing curve and the events of a tween; TweenFactor, the
// play state with its wrap/reflect/clamp rule. The kinds (TweenAlpha and the rest)
// only say how an eased factor is written into their target.
//
// A tween plays exactly while its behaviour is enabled: enabling registers its
// step (OnUpdate) with the BehaviourManager list named by `update`, disabling
// unregisters it, and a tween that reaches the end of a non-repeating play
// disables itself.
//
// Scene data (fields of every kind):
//   "flags": 0 | "Loop" | "PingPong" | "LoopPingPong" (or 0..3),
//   "update": "Manual" | "Frame" | "LateFrame" | "FixedStep" | "UnscaledTime" |
//             "EndOfFrame" | "BeginRender",
//   "_animation": [[time, value, in_tangent, out_tangent], ...],
//   "delay": seconds, "duration": seconds,
//   "events": [{"when": "LastPosition", "onEvent": [calls...]}, ...]
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/data/scene_event.h"
#include "engine/scene/behaviour.h"
#include "tweens/behaviour_manager.h"
#include "tweens/tween_curve.h"

namespace Flen {

// ITween::When: which moments an event entry fires at.
enum class TweenWhen : int32_t {
    FirstLastPosition = 0,  // every step that runs past either end
    LastPosition = 1,       // a step that runs past position 1
    FirstPosition = 2,      // a step that runs past position 0
    Enabled = 3,            // enabling (first such entry only)
    Disabled = 4,           // disabling (first such entry only)
};

// ITween::Flag: a bit set. None plays once; both bits ping-pong for ever.
enum class TweenFlag : int32_t { None = 0, Loop = 1, PingPong = 2 };
constexpr TweenFlag operator|(TweenFlag a, TweenFlag b) {
    return TweenFlag(int32_t(a) | int32_t(b));
}
constexpr bool has_flag(TweenFlag flags, TweenFlag bit) {
    return (int32_t(flags) & int32_t(bit)) != 0;
}

// The play state of a tween.
struct TweenFactor {
    float position = 0;   // normalized; within 0..1 between steps
    bool forward = true;  // true moves towards 1
    bool finish = false;  // set by a step that ends a non-repeating play
    TweenWhen end{};      // LastPosition / FirstPosition the latest step ran past; 0: none

    TweenFactor() = default;
    TweenFactor(float position_, bool forward_) : position(position_), forward(forward_) {}

    void Reset() {
        finish = false;
        end = TweenWhen{};
    }
    // The position after moving `delta` in the direction of travel; stores nothing.
    float UpdatePosition(float delta) const {
        return forward ? position + delta : position - delta;
    }
    // Stores _position, wrapped, reflected or clamped into 0..1 by `flags`:
    //   flags          p > 1                              p < 0
    //   none           1, finish                          0, finish
    //   Loop           p - floor(p)                       p + ceil(-p)
    //   PingPong       floor(p) - p + 1, backwards        0, finish
    //   both           floor(p) - p + 1, backwards        ceil(p) - p, forwards
    // and sets `end` to the end it ran past (0 when p was within 0..1).
    void SetPosition(float _position, TweenFlag flags);
};

class ITween : public engine::Behaviour {
public:
    using When = TweenWhen;
    using Flag = TweenFlag;
    using Applier = std::function<void(float)>;

    struct Event {
        When when = When::FirstLastPosition;
        engine::SceneEvent onEvent;
    };

    ITween();

    // Saved with the scene: flags, update, _animation, delay, duration, events
    // (registered in that order); the rest is run-time state. What a step reads
    // comes first, straight after the behaviour's own fields, so that a step of
    // the dispatcher touches one or two cache lines of the tween (tweens of one
    // kind lie side by side in their component pool); the rest follows.
    float time = 0;                           // run time: delay accumulator, 0 when enabled
    float delay = 0;          // seconds on the mode's clock before the first movement
    float perDelta = 1;                       // run time: position change per second
    TweenFactor factor{0, true};              // run time: the play state
    Flag flags = Flag::None;  // repeat mode
    TweenCurve _animation = default_curve();  // maps the position to the kind's factor

private:
    // A kind's direct writer (see set_writer), read by every step.
    using Writer = void (*)(ITween& self, float eased);
    Writer writer_ = nullptr;

public:
    BehaviourManager::Mode update = BehaviourManager::Mode::FixedStep;  // which list drives it
    float duration = 1;                       // seconds for one pass from 0 to 1
    std::vector<Event> events;                // event entries, in the designer's order
    Applier onEvaluate;  // run time: the kind's applier, fetched once when created

    // The curve a new tween gets: the straight line value = time from 0 to 1.
    static engine::AnimationCurve default_curve();

    // --- properties -----------------------------------------------------------
    Flag Flags() const { return flags; }
    float Duration() const { return duration; }
    // Stores the duration and the matching rate (0 for a duration of 0 or less);
    // restarts nothing.
    void Duration(float value);
    bool Forward() const { return factor.forward; }
    void Forward(bool value) { factor.forward = value; }
    float NormalizedPosition() const { return factor.position; }
    // Clamped to 0..1; shows curve(value) without finishing, wrapping or end events.
    void NormalizedPosition(float value);

    // --- operations -------------------------------------------------------------
    // One step of `deltaTime` seconds (the dispatcher calls it; a Manual tween
    // is moved by calling it).
    void OnUpdate(float deltaTime);
    // Sets the direction and enables; the position is kept.
    void Play(bool forward);
    // From `normalizedPosition` (not clamped) towards 1, then enables.
    void PlayForward(float normalizedPosition);
    // From `normalizedPosition` (not clamped) towards 0, then enables.
    void PlayReserve(float normalizedPosition);
    void Toggle() { factor.forward = !factor.forward; }
    // Shows curve(normalizedPosition) without touching the play state.
    void Evaluate(float normalizedPosition);
    // The event of the first entry for `when`; appends an entry when there is
    // none. The reference stays valid until `events` changes again.
    engine::SceneEvent& GetEvent(When when);

    void on_created() override;
    void on_enabled() override;
    void on_disabled() override;

protected:
    // The kind's applier: writes the value for an eased factor into the target
    // resolved now. Called once, when the behaviour is created.
    virtual Applier Evaluate() = 0;
    // A kind may also give a direct writer (no function object, no reference
    // lookup per step); the step then calls it instead of onEvaluate. Set it
    // from Evaluate(). With a writer the dispatcher runs step_writing<W>: the
    // whole step inline for the common case (no delay left, the straight-line
    // curve, a position that stays within 0..1), the full OnUpdate otherwise.
    template <Writer W>
    void set_writer() {
        writer_ = W;
        step_ = &step_writing<W>;
    }

private:
    void UpdateFactor(float position);
    void apply(float position) {
        if (!resolved_) resolve();
        const float eased = _animation.evaluate(position);
        if (writer_) writer_(*this, eased);
        else onEvaluate(eased);
    }
    // Fetches the applier from the kind (once; at creation, or earlier when the
    // tween is driven before its created call, e.g. by a group on the same object).
    void resolve();
    void fire_first(When when);
    void fire_end_events(When end);
    template <Writer W>
    static void step_writing(void* self, float deltaTime) {
        ITween& t = *static_cast<ITween*>(self);
        if (t.time < t.delay || !t._animation.is_linear() || t.factor.finish) {
            t.OnUpdate(deltaTime);
            return;
        }
        if (deltaTime == 0.0f) return;
        const float p = t.factor.UpdatePosition(t.perDelta * deltaTime);
        if (!(p >= 0.0f && p <= 1.0f)) {
            t.UpdateFactor(p);  // an end: wrap, finish, events
            return;
        }
        t.factor.position = p;
        t.factor.end = When{};
        W(t, TweenCurve::linear(p));
    }
    static void step_general(void* self, float deltaTime) {
        static_cast<ITween*>(self)->OnUpdate(deltaTime);
    }
    BehaviourManager::Callback step_callback() const {
        return BehaviourManager::Callback{const_cast<ITween*>(this), step_};
    }

    // The list this tween is registered in while enabled (even when `update` is
    // changed meanwhile, the registration is taken out of the right list).
    bool resolved_ = false;
    bool registered_ = false;
    BehaviourManager::Mode registered_mode_ = BehaviourManager::Mode::Manual;
    void (*step_)(void*, float) = &step_general;  // what the dispatcher calls
    void (*registered_step_)(void*, float) = nullptr;  // what it was registered with
};

}  // namespace Flen

ENGINE_ENUM_NAMES(Flen::TweenWhen, {"FirstLastPosition", 0}, {"LastPosition", 1},
                  {"FirstPosition", 2}, {"Enabled", 3}, {"Disabled", 4})
ENGINE_ENUM_NAMES(Flen::TweenFlag, {"None", 0}, {"Loop", 1}, {"PingPong", 2}, {"LoopPingPong", 3})

// An event entry in scene data: {"when": "Disabled", "onEvent": [calls...]}.
template <>
struct engine::FieldCodec<Flen::ITween::Event> {
    static std::string name() { return "tween event"; }
    static void read(Flen::ITween::Event& v, const Json& j, ReadContext& ctx);
    static Json write(const Flen::ITween::Event& v);
    static void copy(const Flen::ITween::Event& from, Flen::ITween::Event& to,
                     const CopyContext& ctx);
};
