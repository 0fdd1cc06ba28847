#pragma once
// The banner behaviours designers put on scene objects: each places a banner
// when its object first comes into play.
#include "engine/scene/behaviour.h"

namespace game {

// Hides the banner when created and shows one at `position` 0.2 s after it starts.
class DelayedBanner : public engine::Behaviour {
public:
    DelayedBanner(int position, const char* sequence_name)
        : position_(position), sequence_name_(sequence_name) {}
    void on_created() override;
    void on_before_first_frame() override;
    engine::Sequence show_later();

private:
    int position_;
    const char* sequence_name_;
};

class bannerbottom2 : public DelayedBanner {
public:
    bannerbottom2();
};
class bannertop : public DelayedBanner {
public:
    bannertop();
};
class bannertop2 : public DelayedBanner {
public:
    bannertop2();
};
class bannertop3 : public DelayedBanner {
public:
    bannertop3();
};

// Shows a TOP2 banner before its first frame and hides the banner 5 s later.
class bannerload : public engine::Behaviour {
public:
    void on_before_first_frame() override;
    void topbanner();
    engine::Sequence loadcompleate();
};

}  // namespace game
