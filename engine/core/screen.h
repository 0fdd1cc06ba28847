#pragma once
// The screen size in pixels that cameras and the interface read: the window's
// size, or the headless size (--screen WxH, default 1280x720).
namespace engine {

struct Screen {
    int width = 1280;
    int height = 720;
};

inline Screen& screen() {
    static Screen s;
    return s;
}

}  // namespace engine
