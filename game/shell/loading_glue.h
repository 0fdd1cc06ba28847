#pragma once
// The behaviours of the loading-screen scenes: the progress bar, the
// press-any-key prompt of held loads, and the two sample loaders.
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"

namespace game {

class ProgressBar : public engine::Behaviour {
public:
    engine::Ref<engine::Slider> slider;
    void on_before_first_frame() override;
    void on_frame() override;
};

class PressAnyKeyToContinue : public engine::Behaviour {
public:
    engine::Ref<engine::Label> text;
    bool sceneIsReady = false;
    void on_before_first_frame() override;
    void on_frame() override;
};

class Example : public engine::Behaviour {
public:
    void Loadlevel();
    void Loadlevel2();
};

}  // namespace game
