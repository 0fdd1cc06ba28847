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
#include <new>
#include <string>
#include <vector>

#include "engine/data/scene_event.h"
#include "engine/scene/behaviour.h"
#include "tweens/behaviour_manager.h"
#include "tweens/tween_curve.h"
#include "tweens/tween_pool.h"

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
    ITween(const ITween&) = delete;
    ITween& operator=(const ITween&) = delete;

    // Tweens come from their own pool (tween_pool.h), side by side on huge pages.
    static void* operator new(std::size_t size) { return TweenPool::allocate(size); }
    static void operator delete(void* block, std::size_t size) noexcept {
        TweenPool::release(block, size);
    }
    static void* operator new(std::size_t size, std::align_val_t align) {
        if (std::size_t(align) > TweenPool::block_alignment) return ::operator new(size, align);
        return TweenPool::allocate(size);
    }
    static void operator delete(void* block, std::size_t size, std::align_val_t align) noexcept {
        if (std::size_t(align) > TweenPool::block_alignment) ::operator delete(block, align);
        else TweenPool::release(block, size);
    }

    // Saved with the scene: flags, update, _animation, delay, duration, events
    // (registered in that order); the rest is run-time state. The fields a step
    // of the dispatcher reads come last, starting a cache line of their own, so
    // that with the first fields of a kind (its `from`, `to` and target) they
    // fill one line: a step touches that line of the tween and its target.
    BehaviourManager::Mode update = BehaviourManager::Mode::FixedStep;  // which list drives it
    float duration = 1;                       // seconds for one pass from 0 to 1
    std::vector<Event> events;                // event entries, in the designer's order
    Applier onEvaluate;  // run time: the kind's applier, fetched once when created
    TweenCurve _animation = default_curve();  // maps the position to the kind's factor

private:
    // A kind's direct writer (see set_writer).
    using Writer = void (*)(ITween& self, float eased);
    using Target = const void* (*)(const ITween& self);
    static const void* no_target(const ITween&) { return nullptr; }
    Writer writer_ = nullptr;
    // The list this tween is registered in while enabled (even when `update` is
    // changed meanwhile, the registration is taken out of the right list).
    bool resolved_ = false;
    bool registered_ = false;
    BehaviourManager::Mode registered_mode_ = BehaviourManager::Mode::Manual;
    void (*step_)(void*, float) = &step_general;  // what the dispatcher calls
    void (*registered_step_)(void*, float) = nullptr;  // what it was registered with

public:
    alignas(64) float time = 0;  // run time: delay accumulator, 0 when enabled
    float delay = 0;             // seconds on the mode's clock before the first movement
    float perDelta = 1;          // run time: position change per second
    TweenFactor factor{0, true};  // run time: the play state
    Flag flags = Flag::None;      // repeat mode

private:
    // Whether _animation is the straight line, kept by the curve itself.
    bool linear_ = true;

public:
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
    // Target (optional) gives the address the writer writes, so a run of the
    // kind's tweens can fetch it ahead.
    template <Writer W, Target T = &no_target>
    void set_writer() {
        writer_ = W;
        step_ = &step_writing<W>;
        static const bool run_set = (UpdateList::set_run(&step_writing<W>, &step_run<W, T>), true);
        (void)run_set;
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
    // The common step inline: no delay left, the straight-line curve, a
    // position that stays within 0..1. False: the full OnUpdate must run.
    template <Writer W>
    static bool step_inline(ITween& t, float deltaTime) {
        if (t.time < t.delay || !t.linear_ || t.factor.finish) return false;
        if (deltaTime == 0.0f) return true;
        const float p = t.factor.UpdatePosition(t.perDelta * deltaTime);
        if (!(p >= 0.0f && p <= 1.0f)) return false;
        t.factor.position = p;
        t.factor.end = When{};
        W(t, TweenCurve::linear(p));
        return true;
    }
    template <Writer W>
    static void step_writing(void* self, float deltaTime) {
        ITween& t = *static_cast<ITween*>(self);
        if (!step_inline<W>(t, deltaTime)) t.OnUpdate(deltaTime);
    }
    // A run of tweens of one kind in a list: the steps in one loop, the line a
    // step reads fetched some tweens ahead and, once that has arrived, the
    // target the writer will write (Target gives its address, or null).
    template <Writer W, Target T>
    static void step_run(const UpdateCallback* items, size_t n, float deltaTime) {
        constexpr size_t ahead = 16, target_ahead = 8;
        const auto tween = [items](size_t i) { return static_cast<ITween*>(items[i].target); };
        for (size_t i = 0; i < n; ++i) {
            if (i + ahead < n) __builtin_prefetch(&tween(i + ahead)->time, 1);
            if (i + target_ahead < n) {
                if (const void* target = T(*tween(i + target_ahead)))
                    __builtin_prefetch(target, 1);
            }
            ITween& t = *tween(i);
            if (!step_inline<W>(t, deltaTime)) t.OnUpdate(deltaTime);
        }
    }
    static void step_general(void* self, float deltaTime) {
        static_cast<ITween*>(self)->OnUpdate(deltaTime);
    }
    BehaviourManager::Callback step_callback() const {
        return BehaviourManager::Callback{const_cast<ITween*>(this), step_};
    }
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
