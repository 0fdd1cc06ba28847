#pragma once
// The advertising simulator on screen: the banner strip where banner_rect()
// puts it, and the full-screen advertisement (interstitial or rewarded video,
// with its countdown and close control) over everything else. Nothing here
// decides anything: the package says what is up, this draws it, and a press
// goes back to the package, which takes every press while a full-screen
// advertisement is on screen.
#include "app/window/font.h"
#include "app/window/ui_renderer.h"
#include "engine/core/math/vec.h"

namespace app::window {

void draw_ads(UiRenderer& ui, FontLibrary& fonts, int screen_width, int screen_height);
// True when the press went to a full-screen advertisement.
bool press_ads(engine::Vec2 screen, int screen_width, int screen_height);

}  // namespace app::window
