/*
 * Passes each group operation on to the listed tweens through one of two loops. Playing, toggling
 * and evaluating use `each`, which skips only null references; Stop and SetNormalizedPosition use
 * `each_standing`, which also skips members awaiting destruction. The registration at the end
 * exposes the fields and operations by name.
 */
#include "tweens/tween_group.h"

#include "engine/data/registry.h"

namespace Flen {

// By index, reading each reference afresh: a member's events may change the
// group or destroy members while the loop runs.
template <typename F>
void TweenGroup::each(F&& f) {
    // The size is read again on every pass: a member appended by f is still reached, but if f
    // erases entry 0 while i is 0, the old entry 1 moves down and is skipped.
    for (size_t i = 0; i < tweens.size(); ++i)
        if (ITween* t = tweens[i].get()) f(*t);
}

template <typename F>
void TweenGroup::each_standing(F&& f) {
    for (size_t i = 0; i < tweens.size(); ++i) {
        ITween* t = tweens[i].get();
        // The null test must come first, since both later checks dereference t.
        if (t && !t->destroy_pending() && !t->object().destroy_pending()) f(*t);
    }
}

void TweenGroup::Play(bool forward) {
    each([&](ITween& t) { t.Play(forward); });
}
void TweenGroup::PlayForward(float normalizedPosition) {
    each([&](ITween& t) { t.PlayForward(normalizedPosition); });
}
void TweenGroup::PlayReserve(float normalizedPosition) {
    each([&](ITween& t) { t.PlayReserve(normalizedPosition); });
}
void TweenGroup::Toggle() {
    each([](ITween& t) { t.Toggle(); });
}
void TweenGroup::Evaluate(float normalizedPosition) {
    each([&](ITween& t) { t.Evaluate(normalizedPosition); });
}
void TweenGroup::Stop() {
    each_standing([](ITween& t) { t.set_enabled(false); });
}
void TweenGroup::SetNormalizedPosition(float normalizedPosition) {
    each_standing([&](ITween& t) { t.NormalizedPosition(normalizedPosition); });
}

// An empty list or null entries make this a no-op.
void TweenGroup::on_enabled() {
    if (playAutomatically) PlayForward(0);
}

}  // namespace Flen

namespace Flen {
ENGINE_TYPE(Flen::TweenGroup, "TweenGroup") {
    using Flen::TweenGroup;
    t.field("playAutomatically", &TweenGroup::playAutomatically);
    t.field("tweens", &TweenGroup::tweens);
    t.operation("Play", &TweenGroup::Play);
    t.operation("PlayForward", &TweenGroup::PlayForward);
    t.operation("PlayReserve", &TweenGroup::PlayReserve);
    t.operation("Toggle", &TweenGroup::Toggle);
    t.operation("Evaluate", &TweenGroup::Evaluate);
    t.operation("Stop", &TweenGroup::Stop);
    t.operation("SetNormalizedPosition", &TweenGroup::SetNormalizedPosition);
}
}  // namespace Flen
