// The shipped screens at every supported screen size: the main interface
// elements of each screen stay on screen and do not overlap each other. The
// rectangles come from the layout itself (the canvases' scalers included), as
// drawn and as the pointer finds them. A banner on screen (the advertising
// package's strip, drawn over the canvases) counts as one more element.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/screen.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/interface.h"
#include "engine/ui/rect_transform.h"
#include "game_fixture.h"
#include "platform/ads/advertising.h"

namespace {

using engine::Rect;
using engine::SceneObject;

// Three shapes: 4:3, 16:9 at two pixel counts, and 19.5:9 at two (2340 / 1080 = 1560 / 720). The
// pairs show whether a layout holds when only the scale changes.
const engine::Screen sizes[] = {{800, 600}, {1280, 720}, {1920, 1080}, {2340, 1080}, {1560, 720}};

// A screen's elements shown together; `show` is made active first (with the
// elements and their parents).
struct Screen {
    const char* scene;
    // Null when the scene's elements need no panel opened for them.
    const char* show;
    std::vector<const char*> elements;  // paths, or path endings after a '/'
};

// Entries of one scene stand together, because the test loads a scene only when the name changes.
// A panel opened for one entry stays open for the next, but only the elements listed in the same
// entry are compared with each other.
const Screen screens[] = {
    {"GamePlay",
     nullptr,
     {"UIconvas/Coins", "UIconvas/Enemies", "UIconvas/Killed", "UIconvas/Crosshair",
      "UIconvas/Ammo", "UIconvas/Health", "UIconvas/reloadingbox", "GP_Buttons/MoveStick",
      "GP_Buttons/Fire", "GP_Buttons/Reload", "GP_Buttons/Jump", "GP_Buttons/Crouch",
      "GP_Buttons/Pause", "GP_Buttons/Switch", "GP_Buttons/KnifeButton", "GP_Buttons/Menu",
      "GP_Buttons/AutoFire", "Briefing/Text", "CountdownClock/Clock"}},
    {"GamePlay", "Canvas/PauseDailoug", {"PauseDailoug/Title", "PauseDailoug/Resume",
                                          "PauseDailoug/Options", "PauseDailoug/Home"}},
    {"GamePlay", "Canvas/LevelComplete", {"LevelComplete/Title", "LevelComplete/Summary",
                                           "LevelComplete/Home", "LevelComplete/Restart",
                                           "LevelComplete/Next"}},
    {"GamePlay", "Canvas/LevelFailed", {"LevelFailed/Title", "LevelFailed/Home",
                                         "LevelFailed/Restart"}},
    {"GamePlay", "KitCanvas/KitMenu", {"KitMenu/Title", "KitMenu/Resume", "KitMenu/Restart"}},
    {"GamePlay", "Canvas/Options", {"Canvas/Options/Title", "Canvas/Options/Back",
                                     "Options/TabControls", "Options/TabKeys", "Options/TabGame",
                                     "Options/TabAudio", "Options/TabVideo",
                                     "Controls/mouse_sensitivity", "Controls/autofire"}},
    {"splash", "Canvas/teammenu", {"teammenu/Title", "teammenu/CTForces", "teammenu/TForces",
                                    "teammenu/MapModes", "teammenu/Store", "teammenu/MusicToggle",
                                    "teammenu/SoundToggle", "teammenu/Options", "teammenu/Quit"}},
    {"splash", "Canvas/mainmenu", {"mainmenu/Title", "mainmenu/Hint", "mainmenu/Level1",
                                    "mainmenu/Level2", "mainmenu/Level3", "mainmenu/Level4",
                                    "mainmenu/Back"}},
    {"splash", "Canvas/Options", {"Canvas/Options/Title", "Canvas/Options/Back",
                                   "Options/TabControls", "Options/TabVideo",
                                   "Controls/touch_sensitivity", "Controls/autofire"}},
};

// Matches whole path parts only: "Fire" fits "GP_Buttons/Fire" but not "GP_Buttons/AutoFire",
// where the character before the ending is "o" and not "/". The size test comes first so that the
// index of that character cannot fall below zero.
bool ends_with(std::string_view s, std::string_view tail) {
    return s == tail ||
           (s.size() > tail.size() && s.ends_with(tail) && s[s.size() - tail.size() - 1] == '/');
}

// Depth first, with a parent tried before its children, and the first match wins. A path ending
// must therefore be long enough to be unique in its scene. Gives null when nothing fits.
SceneObject* find_ending(SceneObject& o, std::string_view tail) {
    if (ends_with(o.path(), tail)) return &o;
    for (engine::Transform* c : o.transform().children())
        if (SceneObject* hit = find_ending(c->object(), tail)) return hit;
    return nullptr;
}

std::string text(const Rect& r) {
    std::ostringstream s;
    s << "(" << r.x << ", " << r.y << " " << r.width << "x" << r.height << ")";
    return s.str();
}

class HudLayoutTest : public game::testing::GameTest {
protected:
    // The screen is a global that the test overwrites. Restoring it in the destructor works even
    // when an ASSERT leaves the test early.
    HudLayoutTest() : saved_(engine::screen()) {}
    ~HudLayoutTest() override { engine::screen() = saved_; }

    SceneObject* find(std::string_view tail) {
        for (SceneObject* root : world->roots())
            if (SceneObject* o = find_ending(*root, tail)) return o;
        return nullptr;
    }
    // Climbs from the object to its root, since an active child under an inactive parent is still
    // not shown.
    void show(SceneObject& o) {
        for (engine::Transform* t = &o.transform(); t; t = t->parent())
            if (!t->object().active_self()) t->object().set_active(true);
    }

    engine::Screen saved_;
};

TEST_F(HudLayoutTest, MainElementsStayOnScreenAndApartAtEverySize) {
    const char* loaded = nullptr;
    for (const Screen& screen : screens) {
        // The size loop leaves the last size behind, so each entry goes back to 1280x720 before it
        // loads or opens anything.
        engine::screen() = {1280, 720};
        // Compares the text, because equal string literals need not share an address.
        if (!loaded || std::string_view(loaded) != screen.scene) {
            load_scene(screen.scene);
            step(2);
            loaded = screen.scene;
        }
        if (screen.show) {
            SceneObject* panel = find(screen.show);
            // ASSERT ends the test here, as the next line dereferences the pointer.
            ASSERT_NE(panel, nullptr) << screen.scene << ": no " << screen.show;
            show(*panel);
        }
        // Collected once per entry and used for each size; only the rectangles are read anew.
        std::vector<engine::RectTransform*> rects;
        for (const char* path : screen.elements) {
            SceneObject* o = find(path);
            ASSERT_NE(o, nullptr) << screen.scene << ": no " << path;
            show(*o);
            auto* rt = o->get_component<engine::RectTransform>();
            ASSERT_NE(rt, nullptr) << path;
            rects.push_back(rt);
        }
        // Panels fade and slide in: let them arrive.
        step_seconds(2.0);
        std::string where = std::string(screen.scene) + (screen.show ? std::string(" ") + screen.show : "");
        for (const engine::Screen& size : sizes) {
            engine::screen() = size;
            // Lays the interface out for the new size without stepping the world. It has to run
            // before world_rect() is read, or the rectangles would belong to the size before.
            world->service<engine::Interface>().frame_pass();
            std::string at = std::to_string(size.width) + "x" + std::to_string(size.height);
            std::vector<Rect> r;
            std::vector<std::string> names(screen.elements.begin(), screen.elements.end());
            for (auto* rt : rects) r.push_back(rt->world_rect());
            using platform::ads::Advertising;
            // The banner's rectangle depends on the screen size, so it is worked out inside the
            // loop. Rectangle and name are added together to keep both lists at the same index.
            if (const Advertising::Banner* b = Advertising::instance().banner()) {
                Advertising::Rect a = Advertising::banner_rect(*b, size.width, size.height);
                r.push_back({a.x, a.y, a.width, a.height});
                names.push_back("the banner");
            }
            for (size_t i = 0; i < r.size(); ++i) {
                // Half a pixel of tolerance, so that rounding in the scaled layout does not count
                // as leaving the screen or overlapping.
                const float slack = 0.5f;
                EXPECT_TRUE(r[i].x >= -slack && r[i].y >= -slack &&
                            r[i].x + r[i].width <= float(size.width) + slack &&
                            r[i].y + r[i].height <= float(size.height) + slack)
                    << where << " at " << at << ": \"" << names[i]
                    << "\" leaves the screen " << text(r[i]);
                // Starting at i + 1 compares each pair once and never an element with itself.
                for (size_t j = i + 1; j < r.size(); ++j) {
                    // Width of the shared strip: for x 0 to 100 and x 90 to 140 it is min(100,
                    // 140) - max(0, 90) = 10. A gap gives a negative number.
                    float w = std::min(r[i].x + r[i].width, r[j].x + r[j].width) - std::max(r[i].x, r[j].x);
                    float h = std::min(r[i].y + r[i].height, r[j].y + r[j].height) - std::max(r[i].y, r[j].y);
                    // Two rectangles overlap only when they share both width and height, so
                    // elements that merely line up in a row or touch at an edge pass.
                    EXPECT_FALSE(w > slack && h > slack)
                        << where << " at " << at << ": \"" << names[i] << "\" "
                        << text(r[i]) << " overlaps \"" << names[j] << "\" " << text(r[j]);
                }
            }
        }
    }
}

}  // namespace
