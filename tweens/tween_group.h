#pragma once
// TweenGroup drives several tweens at once: each operation is passed on to every
// assigned entry of `tweens`, in array order. Enabled with `playAutomatically`,
// it restarts every member from position 0 forwards. The group keeps no play
// state of its own and does not wait for its members.
//
// Scene data: {"type": "TweenGroup", "fields": {"playAutomatically": true,
//              "tweens": ["Panel", "Panel/Button", null]}}
// (an entry names an object; its first tween is taken).
#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "tweens/tween.h"

namespace Flen {

class TweenGroup : public engine::Behaviour {
public:
    bool playAutomatically = true;
    std::vector<engine::Ref<ITween>> tweens;

    bool PlayAutomatically() const { return playAutomatically; }
    const std::vector<engine::Ref<ITween>>& Tweens() const { return tweens; }

    void Play(bool forward);
    void PlayForward(float normalizedPosition);
    void PlayReserve(float normalizedPosition);
    void Toggle();
    void Evaluate(float normalizedPosition);
    // Disables every member that is assigned and not being destroyed.
    void Stop();
    // Writes NormalizedPosition of every member that is assigned and not being destroyed.
    void SetNormalizedPosition(float normalizedPosition);

    void on_enabled() override;

private:
    template <typename F>
    void each(F&& f);
    template <typename F>
    void each_standing(F&& f);
};

}  // namespace Flen
