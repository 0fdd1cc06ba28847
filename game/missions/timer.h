#pragma once
// Timer: a mission clock shown as MM:SS on five interface labels (two minute
// digits, a separator whose text the scene sets, two second digits). It counts
// down from `timerDuration` to 0, or up from 0 to `timerDuration`, in scaled
// time, and stops there. The displayable range is 0 to 3660 seconds (61:00);
// above that the four digits show "8" and the log says so.
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/ui/label.h"

namespace game {

class Timer : public engine::Behaviour {
public:
    float timerDuration = 180.0f;  // start value counting down, end value counting up
    bool countDown = true;
    float timer = 0.0f;  // the clock
    engine::Ref<engine::Label> firstMinute;
    engine::Ref<engine::Label> secondMinute;
    engine::Ref<engine::Label> separator;
    engine::Ref<engine::Label> firstSecond;
    engine::Ref<engine::Label> secondSecond;
    // Declared for the scene; nothing reads them.
    float flashTimer = 0.0f;
    float flashDuration = 1.0f;

    void on_before_first_frame() override;
    void on_frame() override;

    // Back to the start value; the labels change on the next tick.
    void ResetTimer();
    // Enables or disables the five labels.
    void SetTextDisplay(bool enabled);
    // Writes a clock value to the four digit labels.
    void UpdateTimerDisplay(float time);
    // The out-of-range pattern: "8" in each digit.
    void ErrorDisplay();
};

}  // namespace game
