// The window's input commands: they queue real SDL events, so they take the path
// a person's input takes (the frontend's keys, the console, the advertising
// overlay, then the touch-input package) at the next frame's input step.
//   window-click X Y [BUTTON]           a mouse click (button 0 left, 1 right) as SDL events
//   window-click PATH                   a left click on the centre of PATH's rect transform
//   window-key NAME [down|up]           a key press and release (or only one of them)
//   window-mouse-motion DX DY           the mouse moves by DX, DY window pixels (right, down)
//   window-mouse-button BUTTON down|up  a mouse button (0 left, 1 right, 2 middle) goes down
//                                       or up where the pointer is
//   window-touch N X Y began|moved|ended   finger N as an SDL touch event
// X and Y are screen pixels from the bottom-left corner.
#include <SDL.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/window/sdl_input.h"
#include "app/window/window_console.h"
#include "engine/console/console.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/rect_transform.h"

namespace app::window {
namespace {

using engine::Console;
using engine::DataError;

// Screen pixels (bottom-left origin) to SDL window coordinates (top-left origin).
void to_window(Window& w, float x, float y, int& wx, int& wy) {
    float s = w.pixel_scale() > 0 ? w.pixel_scale() : 1.0f;
    wx = int(std::floor(x / s));
    wy = int(std::floor((float(w.height()) - y) / s));
}

void push(SDL_Event& e) {
    if (SDL_PushEvent(&e) < 0)
        throw DataError(std::string("cannot queue an SDL event: ") + SDL_GetError());
}

Uint8 sdl_button(int button) {
    return Uint8(button == 0   ? SDL_BUTTON_LEFT
                 : button == 1 ? SDL_BUTTON_RIGHT
                               : SDL_BUTTON_MIDDLE);
}

void click(Console& console, const Console::Args& args, std::string_view) {
    Window& w = console_frontend("window-click").window();
    int wx = 0, wy = 0;
    if (args.size() == 1) {
        auto* rt = console.object_at(args[0]).get_component<engine::RectTransform>();
        if (!rt) throw DataError("window-click: " + args[0] + " has no rect transform");
        engine::Vec2 c = rt->world_center();
        to_window(w, c.x, c.y, wx, wy);
    } else {
        engine::Vec2 at = Console::vec2_arg("window-click", args, 0);
        to_window(w, at.x, at.y, wx, wy);
    }
    int button = args.size() == 3 ? Console::whole_arg("window-click", args[2], 0, 2) : 0;
    Uint32 id = SDL_GetWindowID(w.sdl());
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = id;
    e.motion.x = wx;
    e.motion.y = wy;
    push(e);
    for (Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
        e = {};
        e.type = type;
        e.button.windowID = id;
        e.button.button = sdl_button(button);
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = wx;
        e.button.y = wy;
        push(e);
    }
}

void key(Console&, const Console::Args& args, std::string_view) {
    Window& w = console_frontend("window-key").window();
    std::vector<Uint32> types = {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)};
    if (args.size() == 2)
        types.erase(types.begin() +
                    ptrdiff_t(1 - Console::word_arg("window-key", args[1], {"down", "up"})));
    auto k = platform::input::key_from_name(args[0]);
    int scancode = -1;
    for (int sc = 0; k && sc < SDL_NUM_SCANCODES && scancode < 0; ++sc)
        if (key_from_scancode(sc) == k) scancode = sc;
    if (scancode < 0) throw DataError("window-key: \"" + args[0] + "\" is not a keyboard key");
    for (Uint32 type : types) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = SDL_GetWindowID(w.sdl());
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = SDL_Scancode(scancode);
        e.key.keysym.sym = SDL_GetKeyFromScancode(SDL_Scancode(scancode));
        push(e);
    }
}

void mouse_motion(Console&, const Console::Args& args, std::string_view) {
    Window& w = console_frontend("window-mouse-motion").window();
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(w.sdl());
    e.motion.xrel = Console::whole_arg("window-mouse-motion", args[0]);
    e.motion.yrel = Console::whole_arg("window-mouse-motion", args[1]);
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    e.motion.x = x + e.motion.xrel;
    e.motion.y = y + e.motion.yrel;
    push(e);
}

void mouse_button(Console&, const Console::Args& args, std::string_view) {
    Window& w = console_frontend("window-mouse-button").window();
    int button = Console::whole_arg("window-mouse-button", args[0], 0, 2);
    bool down = Console::word_arg("window-mouse-button", args[1], {"down", "up"}) == 0;
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = SDL_GetWindowID(w.sdl());
    e.button.button = sdl_button(button);
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    push(e);
}

void touch(Console&, const Console::Args& args, std::string_view) {
    Window& w = console_frontend("window-touch").window();
    int finger = Console::whole_arg("window-touch", args[0]);
    engine::Vec2 at = Console::vec2_arg("window-touch", args, 1);
    static const Uint32 types[] = {SDL_FINGERDOWN, SDL_FINGERMOTION, SDL_FINGERUP};
    SDL_Event e{};
    e.type = types[Console::word_arg("window-touch", args[3], {"began", "moved", "ended"})];
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    e.tfinger.x = at.x / float(w.width());
    e.tfinger.y = 1.0f - at.y / float(w.height());
    e.tfinger.pressure = 1;
    push(e);
}

}  // namespace

void install_window_input_commands() {
    Console::add({"window-click", "window-click X Y [BUTTON] | PATH",
                  "a mouse click (button 0 left, 1 right) as SDL events", 1, 3, click});
    Console::add({"window-key", "window-key NAME [down|up]",
                  "a key press and release (or only one of them) as SDL events", 1, 2, key});
    Console::add({"window-mouse-motion", "window-mouse-motion DX DY",
                  "the mouse moves by DX, DY window pixels (right, down)", 2, 2, mouse_motion});
    Console::add({"window-mouse-button", "window-mouse-button BUTTON down|up",
                  "a mouse button (0 left, 1 right, 2 middle) goes down or up where the pointer is",
                  2, 2, mouse_button});
    Console::add({"window-touch", "window-touch N X Y began|moved|ended",
                  "send finger N as an SDL touch event at (X, Y)", 4, 4, touch});
}

}  // namespace app::window
