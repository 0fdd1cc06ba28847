/*
 * Draws what the advertising package currently has up and hands presses back to it. Both functions
 * do nothing while Advertising::existing() gives null. The banner is drawn first, so a full-screen
 * advertisement covers it; y grows upwards. Both need the same screen size, since the package is
 * given it for the rectangles as well as for the press.
 */
#include "app/window/ad_overlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/ads/advertising.h"

namespace app::window {

using engine::Color;
using engine::TextAlignment;
using platform::ads::Advertising;

namespace {

const Color banner_fill{0.96f, 0.82f, 0.25f, 1};
const Color banner_ink{0.15f, 0.12f, 0.05f, 1};
const Color full_fill{0.07f, 0.08f, 0.11f, 0.97f};
const Color panel_fill{0.16f, 0.19f, 0.26f, 1};
const Color ink{0.95f, 0.95f, 0.95f, 1};
const Color dim_ink{0.65f, 0.68f, 0.75f, 1};

}  // namespace

void draw_ads(UiRenderer& ui, FontLibrary& fonts, int w, int h) {
    Advertising* ads = Advertising::existing();
    if (!ads) return;
    if (const Advertising::Banner* b = ads->banner()) {
        Advertising::Rect r = Advertising::banner_rect(*b, w, h);
        ui.rect(r.x, r.y, r.width, r.height, banner_fill);
        ui.outline(r.x, r.y, r.width, r.height, 2, banner_ink);
        // A strip 60 high gets size 21 (21.6 cut down); the clamp holds very thin or tall strips
        // to 10 and 28.
        int size = std::clamp(int(r.height * 0.36f), 10, 28);
        ui.text(fonts.atlas("Bold", size), "AD  Test banner", r.x, r.y, r.width, r.height,
                TextAlignment::MiddleCenter, banner_ink, false);
    }
    const Advertising::FullScreen* f = ads->full_screen();
    if (!f || !f->on_screen) return;
    float fw = float(w), fh = float(h);
    ui.rect(0, 0, fw, fh, full_fill);
    // At 1280x720 the width is capped at 720 and the height comes to 360, which puts the corner at
    // 280, 180. At 800x600 the panel shrinks to about 560x300.
    float pw = std::min(fw * 0.7f, 720.0f), ph = std::min(fh * 0.5f, 360.0f);
    float px = (fw - pw) * 0.5f, py = (fh - ph) * 0.5f;
    ui.rect(px, py, pw, ph, panel_fill);
    bool video = f->kind == Advertising::FullScreenKind::rewarded_video;
    ui.text(fonts.atlas("Bold", 40), video ? "Rewarded video" : "Advertisement", px,
            py + ph * 0.55f, pw, ph * 0.35f, TextAlignment::MiddleCenter, ink, false);
    char line[64] = "Simulated advertisement";
    if (video) {
        // Rounding up shows 1 s during the last fraction of a second, so "Reward earned" appears
        // only once the countdown has reached zero.
        int left = int(std::ceil(f->countdown));
        if (left > 0)
            std::snprintf(line, sizeof line, "Reward in %d s", left);
        else
            std::snprintf(line, sizeof line, "Reward earned");
    }
    ui.text(fonts.atlas("", 24), line, px, py + ph * 0.2f, pw, ph * 0.3f,
            TextAlignment::MiddleCenter, dim_ink, false);
    if (f->close_control) {
        Advertising::Rect c = Advertising::close_control_rect(w, h);
        ui.rect(c.x, c.y, c.width, c.height, Color{0, 0, 0, 0.6f});
        ui.outline(c.x, c.y, c.width, c.height, 2, ink);
        ui.text(fonts.atlas("Bold", int(c.height * 0.6f)), "\xc3\x97", c.x, c.y, c.width, c.height,
                TextAlignment::MiddleCenter, ink, false);
    }
}

bool press_ads(engine::Vec2 p, int w, int h) {
    Advertising* ads = Advertising::existing();
    return ads && ads->press(p.x, p.y, w, h);
}

}  // namespace app::window
