// Console commands of the window (they need the window; headless they refuse):
//   screenshot FILE                     write the last frame as PNG
//   expect-pixel X Y R G B [TOL]        fail unless the pixel is that colour (0..255,
//                                       each channel within TOL, default 12)
//   expect-area X Y W H R G B [TOL]     fail unless every pixel of the rectangle is
//   expect-ink X Y W H R G B [MIN]      fail unless at least MIN (default 1) pixels of the
//                                       rectangle differ from R G B by more than 48 on
//                                       some channel (text drawn over a plain ground)
//   expect-png-pixel FILE X Y R G B [TOL]  the same check on a written PNG
//   expect-drawn PATH [TOL]             fail unless the opaque image on PATH shows in its
//                                       drawn colour near the four corners of its rect
//                                       transform (10% in from each), wherever the layout put it
//   expect-text PATH [MIN]              fail unless at least MIN (default 10) pixels inside
//                                       the label's rectangle are in the label's colour
//   expect-shown PATH                   fail unless the last frame's interface pass drew
//                                       PATH or an element below it (see-through ones
//                                       are not drawn)
//   expect-hidden PATH                  fail if it drew PATH or any element below it
//   expect-projected PATH [TOL]         fail unless the pixel where the main camera projects
//                                       the centre of PATH's mesh renderer shows the renderer's
//                                       colour under some amount of light (0.3 to 1); for a
//                                       textured material, the mean of the 9x9 pixels there
//                                       against its colour times the texture's mean colour
//   window-size W H                     resize the window (the screen size follows)
//   console-overlay open|close          show or hide the in-game console
//   gizmos on|off                       the gizmo pass
//   frame-stats [reset]                 print the frame time split and the scene's draws and
//                                       triangles per frame so far (or start afresh)
//   render-quality                      print the render quality in use: "render quality N (name)"
//   render-scale [S|auto]               print the share of the window's size the 3D pass draws
//                                       at ("render scale 0.80"), or fix it (0.25 to 1)
//   render-flat on|off                  draw the flat-lit pass the lowest quality is measured
//                                       against (no texture, sky or shadows), or the quality again
//   window-click X Y [BUTTON]           a mouse click (button 0 left, 1 right) as SDL events
//   window-click PATH                   a left click on the centre of PATH's rect transform
//   window-key NAME [down|up]           a key press and release (or only one of them) as
//                                       SDL events
//   window-mouse-motion DX DY           the mouse moves by DX, DY window pixels (right, down)
//   window-mouse-button BUTTON down|up  a mouse button (0 left, 1 right, 2 middle) goes down
//                                       or up where the pointer is
//   window-touch N X Y began|moved|ended   finger N as an SDL touch event
// The window-* input commands queue real SDL events, so they take the path a
// person's input takes (the frontend's keys, the console, the advertising
// overlay, then the touch-input package) at the next frame's input step.
// X and Y are screen pixels from the bottom-left corner.
#include <SDL.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/window/frontend.h"
#include "app/window/sdl_input.h"
#include "engine/console/console.h"
#include "engine/render/application.h"
#include "engine/render/camera.h"
#include "engine/render/canvas_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "platform/options/options.h"

namespace app::window {
namespace {

using engine::Console;
using engine::DataError;
using engine::ExpectationFailed;

Frontend& frontend(const std::string& command) {
    if (Frontend* f = Frontend::active()) return *f;
    throw DataError(command + " needs the window (run with --window on a display)");
}

int whole(const std::string& s, const std::string& usage) {
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end != '\0' || v < -1000000 || v > 1000000)
        throw DataError("usage: " + usage + " (\"" + s + "\" is not a whole number)");
    return int(v);
}

void need(const Console::Args& args, size_t min, size_t max, const std::string& usage) {
    if (args.size() < min || args.size() > max) throw DataError("usage: " + usage);
}

struct Rgb {
    int r, g, b;
};

Rgb colour_args(const Console::Args& args, size_t at, const std::string& usage) {
    Rgb c{whole(args[at], usage), whole(args[at + 1], usage), whole(args[at + 2], usage)};
    for (int v : {c.r, c.g, c.b})
        if (v < 0 || v > 255) throw DataError("usage: " + usage + " (colours are 0..255)");
    return c;
}

int difference(const uint8_t* p, Rgb c) {
    return std::max({std::abs(p[0] - c.r), std::abs(p[1] - c.g), std::abs(p[2] - c.b)});
}

std::string describe(const uint8_t* p) {
    return std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]);
}

void check_inside(Window& w, int x, int y, int width, int height, const std::string& usage) {
    if (width < 1 || height < 1 || x < 0 || y < 0 || x + width > w.width() ||
        y + height > w.height())
        throw DataError(usage + ": the region is not inside the " + std::to_string(w.width()) +
                        "x" + std::to_string(w.height()) + " screen");
}

float number(const std::string& s, const std::string& usage) {
    char* end = nullptr;
    float v = std::strtof(s.c_str(), &end);
    if (s.empty() || *end != '\0' || !std::isfinite(v))
        throw DataError("usage: " + usage + " (\"" + s + "\" is not a number)");
    return v;
}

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

void need_frame(Frontend& f, const std::string& command) {
    if (!f.window().has_frame()) throw DataError(command + ": no frame drawn yet (step a frame)");
}

// "X Y W H R G B" at the front of an area check: the area, checked to lie in the
// window, its expected colour and the pixels read from the last frame.
struct Area {
    int x, y, w, h;
    Rgb colour;
    std::vector<uint8_t> pixels;
};

Area read_area(const Console::Args& args, const std::string& usage, const std::string& command) {
    need(args, 7, 8, usage);
    Frontend& f = frontend(command);
    need_frame(f, command);
    Area a{whole(args[0], usage), whole(args[1], usage),       whole(args[2], usage),
           whole(args[3], usage), colour_args(args, 4, usage), {}};
    check_inside(f.window(), a.x, a.y, a.w, a.h, command);
    f.window().read_pixels(a.x, a.y, a.w, a.h, a.pixels);
    return a;
}

uint8_t byte(float v) {
    return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// The colour an element is drawn in, and its alpha after the canvas groups.
engine::Color drawn_colour(const engine::SceneObject& o, engine::Color own) {
    if (auto* cr = o.get_component<engine::CanvasRenderer>(); cr && cr->enabled())
        own = own * cr->color;
    own.a *= engine::CanvasGroup::effective_alpha(o);
    return own;
}

void check_drawn(Console& console, const Console::Args& args) {
    const std::string usage = "expect-drawn PATH [TOL]";
    need(args, 1, 2, usage);
    Frontend& f = frontend("expect-drawn");
    need_frame(f, "expect-drawn");
    engine::SceneObject& o = console.object_at(args[0]);
    auto* image = o.get_component<engine::Image>();
    auto* rt = o.get_component<engine::RectTransform>();
    if (!image || !rt)
        throw DataError("expect-drawn: " + args[0] + " has no image and rect transform");
    if (!o.active_in_hierarchy() || !image->enabled())
        throw ExpectationFailed(args[0] + " is not shown (inactive or its image disabled)");
    engine::Color c = drawn_colour(o, image->drawn_color());
    if (c.a < 0.999f)
        throw DataError("expect-drawn: " + args[0] + " is see-through (alpha " +
                        std::to_string(c.a) + "); its pixels depend on what is under it");
    int tol = args.size() > 1 ? whole(args[1], usage) : 12;
    Rgb want{byte(c.r), byte(c.g), byte(c.b)};
    engine::Vec3 k[4];
    rt->world_corners(k);
    const float in = 0.1f;
    const float weights[4][2] = {{in, in}, {in, 1 - in}, {1 - in, 1 - in}, {1 - in, in}};
    for (const auto& wgt : weights) {
        // Along the bottom edge (corner 0 to 3) and up the side (corner 0 to 1).
        float x = k[0].x + (k[3].x - k[0].x) * wgt[0] + (k[1].x - k[0].x) * wgt[1];
        float y = k[0].y + (k[3].y - k[0].y) * wgt[0] + (k[1].y - k[0].y) * wgt[1];
        int px = int(std::floor(x)), py = int(std::floor(y));
        if (px < 0 || py < 0 || px >= f.window().width() || py >= f.window().height())
            throw ExpectationFailed(args[0] + " lies off the screen (" + std::to_string(px) + ", " +
                                    std::to_string(py) + ")");
        std::vector<uint8_t> p;
        f.window().read_pixels(px, py, 1, 1, p);
        if (difference(p.data(), want) > tol)
            throw ExpectationFailed(args[0] + " at " + std::to_string(px) + " " +
                                    std::to_string(py) + " shows " + describe(p.data()) +
                                    ", expected its colour " + std::to_string(want.r) + " " +
                                    std::to_string(want.g) + " " + std::to_string(want.b));
    }
}

void check_text(Console& console, const Console::Args& args) {
    const std::string usage = "expect-text PATH [MIN]";
    need(args, 1, 2, usage);
    Frontend& f = frontend("expect-text");
    need_frame(f, "expect-text");
    engine::SceneObject& o = console.object_at(args[0]);
    auto* label = o.get_component<engine::Label>();
    auto* rt = o.get_component<engine::RectTransform>();
    if (!label || !rt)
        throw DataError("expect-text: " + args[0] + " has no label and rect transform");
    int min = args.size() > 1 ? whole(args[1], usage) : 10;
    engine::Color c = drawn_colour(o, label->color);
    Rgb want{byte(c.r), byte(c.g), byte(c.b)};
    engine::Rect r = rt->world_rect();
    int x0 = std::max(0, int(std::floor(r.x))), y0 = std::max(0, int(std::floor(r.y)));
    int x1 = std::min(f.window().width(), int(std::ceil(r.x + r.width)));
    int y1 = std::min(f.window().height(), int(std::ceil(r.y + r.height)));
    int count = 0;
    if (x1 > x0 && y1 > y0) {
        std::vector<uint8_t> p;
        f.window().read_pixels(x0, y0, x1 - x0, y1 - y0, p);
        for (size_t i = 0; i + 3 < p.size(); i += 4)
            if (difference(p.data() + i, want) <= 40) ++count;
    }
    if (count < min)
        throw ExpectationFailed(
            args[0] + ": " + std::to_string(count) +
            " pixels in the label's colour in its rectangle, expected at least " +
            std::to_string(min) + " (text \"" + label->text + "\")");
}

// How many of the elements the last interface pass drew are PATH or lie below it;
// the first of them in `first`.
size_t drawn_under(Console& console, const Console::Args& args, const std::string& command,
                   const engine::SceneObject*& first) {
    need(args, 1, 1, command + " PATH");
    Frontend& f = frontend(command);
    need_frame(f, command);
    engine::SceneObject& o = console.object_at(args[0]);
    size_t count = 0;
    first = nullptr;
    for (const engine::SceneObject* d : f.ui_renderer().drawn())
        if (d == &o || d->transform().is_child_of(o.transform())) {
            if (!first) first = d;
            ++count;
        }
    return count;
}

void check_projected(Console& console, const Console::Args& args) {
    const std::string usage = "expect-projected PATH [TOL]";
    need(args, 1, 2, usage);
    Frontend& f = frontend("expect-projected");
    need_frame(f, "expect-projected");
    engine::SceneObject& o = console.object_at(args[0]);
    auto* mesh = o.get_component<engine::MeshRenderer>();
    if (!mesh) throw DataError("expect-projected: " + args[0] + " has no mesh renderer");
    engine::Camera* camera = engine::Camera::main();
    if (!camera) throw DataError("expect-projected: no camera is enabled");
    int tol = args.size() > 1 ? whole(args[1], usage) : 24;
    engine::Vec3 s = camera->world_to_screen_point(mesh->world_bounds().center);
    int px = int(std::floor(s.x)), py = int(std::floor(s.y));
    if (s.z <= 0 || px < 0 || py < 0 || px >= f.window().width() || py >= f.window().height())
        throw ExpectationFailed(args[0] + " projects off the screen (" + std::to_string(s.x) +
                                ", " + std::to_string(s.y) + ", depth " + std::to_string(s.z) +
                                ")");
    engine::Material material = mesh->drawn_material();
    engine::Color c = material.color;
    std::vector<uint8_t> p;
    if (material.texture.empty()) {
        f.window().read_pixels(px, py, 1, 1, p);
    } else {
        // A textured surface: its mean colour against the pixels around the point.
        const Texture& t = f.textures().surface(material.texture);
        c = {c.r * t.average[0], c.g * t.average[1], c.b * t.average[2], c.a};
        f.window().read_pixels(px - 4, py - 4, 9, 9, p);
        float sum[3] = {0, 0, 0};
        size_t n = p.size() / 4;
        for (size_t i = 0; i < p.size(); i += 4)
            for (int k = 0; k < 3; ++k) sum[k] += float(p[i + size_t(k)]);
        p.assign(4, 255);
        for (int k = 0; k < 3; ++k) p[size_t(k)] = uint8_t(n ? sum[k] / float(n) + 0.5f : 0);
    }
    // The light that best explains the pixel, kept to what the lighting can give.
    float cc = c.r * c.r + c.g * c.g + c.b * c.b;
    float pc = (float(p[0]) * c.r + float(p[1]) * c.g + float(p[2]) * c.b) / 255.0f;
    float light = cc > 0 ? std::clamp(pc / cc, 0.3f, 1.0f) : 1.0f;
    Rgb want{byte(c.r * light), byte(c.g * light), byte(c.b * light)};
    if (difference(p.data(), want) > tol)
        throw ExpectationFailed(args[0] + " projects to " + std::to_string(px) + " " +
                                std::to_string(py) + ", which shows " + describe(p.data()) +
                                ", not its colour under any light");
}

}  // namespace

void install_window_commands() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    Console::add_command(
        "expect-drawn", "expect-drawn PATH [TOL]",
        "fail unless the opaque image on PATH shows in its drawn colour near the four corners of "
        "its rect transform (10% in from each), wherever the layout put it",
        [](Console& c, const Console::Args& args, std::string_view) { check_drawn(c, args); });
    Console::add_command(
        "expect-text", "expect-text PATH [MIN]",
        "fail unless at least MIN (default 10) pixels inside the label's rectangle are in the "
        "label's colour",
        [](Console& c, const Console::Args& args, std::string_view) { check_text(c, args); });
    Console::add_command(
        "expect-shown", "expect-shown PATH",
        "fail unless the last frame's interface pass drew PATH or an element below it (see-through "
        "ones are not drawn)",
        [](Console& c, const Console::Args& args, std::string_view) {
            const engine::SceneObject* first = nullptr;
            if (drawn_under(c, args, "expect-shown", first) == 0)
                throw ExpectationFailed(args[0] + ": nothing of it was drawn in the last frame");
        });
    Console::add_command("expect-hidden", "expect-hidden PATH",
                         "fail if it drew PATH or any element below it",
                         [](Console& c, const Console::Args& args, std::string_view) {
                             const engine::SceneObject* first = nullptr;
                             if (size_t n = drawn_under(c, args, "expect-hidden", first))
                                 throw ExpectationFailed(args[0] + ": " + std::to_string(n) +
                                                         " of its elements were drawn in the last "
                                                         "frame (\"" +
                                                         first->path() + "\" first)");
                         });
    Console::add_command(
        "expect-projected", "expect-projected PATH [TOL]",
        "fail unless the pixel where the main camera projects the centre of PATH's mesh renderer "
        "shows the renderer's colour under some amount of light (0.3 to 1); for a textured "
        "material, the mean of the 9x9 pixels there against its colour times the texture's mean "
        "colour",
        [](Console& c, const Console::Args& args, std::string_view) { check_projected(c, args); });
    Console::add_command("screenshot", "screenshot FILE", "write the last frame as PNG",
                         [](Console&, const Console::Args& args, std::string_view) {
                             need(args, 1, 1, "screenshot FILE");
                             Frontend& f = frontend("screenshot");
                             need_frame(f, "screenshot");
                             if (!f.screenshot(args[0]))
                                 throw DataError("screenshot: cannot write " + args[0]);
                         });
    Console::add_command(
        "expect-pixel", "expect-pixel X Y R G B [TOL]",
        "fail unless the pixel is that colour (0..255, each channel within TOL, default 12)",
        [](Console&, const Console::Args& args, std::string_view) {
            const std::string usage = "expect-pixel X Y R G B [TOL]";
            need(args, 5, 6, usage);
            Frontend& f = frontend("expect-pixel");
            need_frame(f, "expect-pixel");
            int x = whole(args[0], usage), y = whole(args[1], usage);
            Rgb c = colour_args(args, 2, usage);
            int tol = args.size() > 5 ? whole(args[5], usage) : 12;
            check_inside(f.window(), x, y, 1, 1, "expect-pixel");
            std::vector<uint8_t> px;
            f.window().read_pixels(x, y, 1, 1, px);
            if (difference(px.data(), c) > tol)
                throw ExpectationFailed("pixel " + args[0] + " " + args[1] + " is " +
                                        describe(px.data()) + ", expected " + args[2] + " " +
                                        args[3] + " " + args[4] + " within " + std::to_string(tol));
        });
    Console::add_command(
        "expect-area", "expect-area X Y W H R G B [TOL]",
        "fail unless every pixel of the rectangle is that colour (each channel within TOL, default "
        "12)",
        [](Console&, const Console::Args& args, std::string_view) {
            const std::string usage = "expect-area X Y W H R G B [TOL]";
            Area a = read_area(args, usage, "expect-area");
            const int x = a.x, y = a.y, w = a.w, h = a.h;
            const Rgb c = a.colour;
            const std::vector<uint8_t>& px = a.pixels;
            int tol = args.size() > 7 ? whole(args[7], usage) : 12;
            for (int j = 0; j < h; ++j) {
                for (int i = 0; i < w; ++i) {
                    const uint8_t* p = px.data() + (size_t(j) * size_t(w) + size_t(i)) * 4;
                    if (difference(p, c) > tol)
                        throw ExpectationFailed(
                            "pixel " + std::to_string(x + i) + " " + std::to_string(y + j) +
                            " of the area is " + describe(p) + ", expected " + args[4] + " " +
                            args[5] + " " + args[6] + " within " + std::to_string(tol));
                }
            }
        });
    Console::add_command(
        "expect-ink", "expect-ink X Y W H R G B [MIN]",
        "fail unless at least MIN (default 1) pixels of the rectangle differ from R G B by more "
        "than 48 on some channel (text drawn over a plain ground)",
        [](Console&, const Console::Args& args, std::string_view) {
            const std::string usage = "expect-ink X Y W H R G B [MIN]";
            Area a = read_area(args, usage, "expect-ink");
            const Rgb c = a.colour;
            const std::vector<uint8_t>& px = a.pixels;
            int min = args.size() > 7 ? whole(args[7], usage) : 1;
            int count = 0;
            for (size_t i = 0; i + 3 < px.size(); i += 4)
                if (difference(px.data() + i, c) > 48) ++count;
            if (count < min)
                throw ExpectationFailed(std::to_string(count) + " pixels of the area differ from " +
                                        args[4] + " " + args[5] + " " + args[6] +
                                        ", expected at least " + std::to_string(min));
        });
    Console::add_command(
        "expect-png-pixel", "expect-png-pixel FILE X Y R G B [TOL]",
        "fail unless the pixel of the written PNG FILE is that colour (each channel within TOL, "
        "default 12)",
        [](Console&, const Console::Args& args, std::string_view) {
            const std::string usage = "expect-png-pixel FILE X Y R G B [TOL]";
            need(args, 6, 7, usage);
            int x = whole(args[1], usage), y = whole(args[2], usage);
            Rgb c = colour_args(args, 3, usage);
            int tol = args.size() > 6 ? whole(args[6], usage) : 12;
            int w = 0, h = 0, n = 0;
            stbi_uc* data = stbi_load(args[0].c_str(), &w, &h, &n, 3);
            if (!data) throw DataError("expect-png-pixel: cannot read " + args[0]);
            if (x < 0 || y < 0 || x >= w || y >= h) {
                stbi_image_free(data);
                throw DataError("expect-png-pixel: " + args[1] + " " + args[2] +
                                " is outside the " + std::to_string(w) + "x" + std::to_string(h) +
                                " image");
            }
            // PNG rows run from the top; y counts from the bottom.
            const uint8_t* p = data + (size_t(h - 1 - y) * size_t(w) + size_t(x)) * 3;
            uint8_t pixel[3] = {p[0], p[1], p[2]};
            stbi_image_free(data);
            if (difference(pixel, c) > tol)
                throw ExpectationFailed(args[0] + " pixel " + args[1] + " " + args[2] + " is " +
                                        describe(pixel) + ", expected " + args[3] + " " + args[4] +
                                        " " + args[5] + " within " + std::to_string(tol));
        });
    Console::add_command("window-size", "window-size W H",
                         "resize the window (the screen size follows)",
                         [](Console&, const Console::Args& args, std::string_view) {
                             const std::string usage = "window-size W H";
                             need(args, 2, 2, usage);
                             int w = whole(args[0], usage), h = whole(args[1], usage);
                             if (w < 16 || h < 16 || w > 16384 || h > 16384)
                                 throw DataError("usage: " + usage + " (16..16384 pixels)");
                             frontend("window-size").resize(w, h);
                         });
    Console::add_command(
        "console-overlay", "console-overlay open|close", "show or hide the in-game console",
        [](Console&, const Console::Args& args, std::string_view) {
            need(args, 1, 1, "console-overlay open|close");
            if (args[0] != "open" && args[0] != "close")
                throw DataError("usage: console-overlay open|close");
            frontend("console-overlay").console_overlay().set_open(args[0] == "open");
        });
    Console::add_command("gizmos", "gizmos on|off", "draw the gizmo pass or not",
                         [](Console&, const Console::Args& args, std::string_view) {
                             need(args, 1, 1, "gizmos on|off");
                             if (args[0] != "on" && args[0] != "off")
                                 throw DataError("usage: gizmos on|off");
                             frontend("gizmos").set_gizmos(args[0] == "on");
                         });
    Console::add_command(
        "window-click", "window-click X Y [BUTTON] | PATH",
        "a mouse click (button 0 left, 1 right) as SDL events",
        [](Console& console, const Console::Args& args, std::string_view) {
            const std::string usage = "window-click X Y [BUTTON] | window-click PATH";
            need(args, 1, 3, usage);
            Window& w = frontend("window-click").window();
            int wx = 0, wy = 0;
            if (args.size() == 1) {
                auto* rt = console.object_at(args[0]).get_component<engine::RectTransform>();
                if (!rt) throw DataError("window-click: " + args[0] + " has no rect transform");
                engine::Vec2 c = rt->world_center();
                to_window(w, c.x, c.y, wx, wy);
            } else {
                to_window(w, number(args[0], usage), number(args[1], usage), wx, wy);
            }
            int button = args.size() == 3 ? whole(args[2], usage) : 0;
            if (button < 0 || button > 2) throw DataError("usage: " + usage + " (BUTTON 0..2)");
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
                e.button.button = Uint8(button == 0   ? SDL_BUTTON_LEFT
                                        : button == 1 ? SDL_BUTTON_RIGHT
                                                      : SDL_BUTTON_MIDDLE);
                e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
                e.button.clicks = 1;
                e.button.x = wx;
                e.button.y = wy;
                push(e);
            }
        });
    Console::add_command(
        "window-key", "window-key NAME [down|up]",
        "a key press and release (or only one of them) as SDL events",
        [](Console&, const Console::Args& args, std::string_view) {
            const std::string usage = "window-key NAME [down|up]";
            need(args, 1, 2, usage);
            Window& w = frontend("window-key").window();
            auto key = platform::input::key_from_name(args[0]);
            int scancode = -1;
            for (int sc = 0; key && sc < SDL_NUM_SCANCODES && scancode < 0; ++sc)
                if (key_from_scancode(sc) == key) scancode = sc;
            if (scancode < 0)
                throw DataError("window-key: \"" + args[0] + "\" is not a keyboard key");
            std::vector<Uint32> types = {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)};
            if (args.size() == 2) {
                if (args[1] == "down")
                    types = {Uint32(SDL_KEYDOWN)};
                else if (args[1] == "up")
                    types = {Uint32(SDL_KEYUP)};
                else
                    throw DataError("usage: " + usage);
            }
            for (Uint32 type : types) {
                SDL_Event e{};
                e.type = type;
                e.key.windowID = SDL_GetWindowID(w.sdl());
                e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
                e.key.keysym.scancode = SDL_Scancode(scancode);
                e.key.keysym.sym = SDL_GetKeyFromScancode(SDL_Scancode(scancode));
                push(e);
            }
        });
    Console::add_command("window-mouse-motion", "window-mouse-motion DX DY",
                         "the mouse moves by DX, DY window pixels (right, down)",
                         [](Console&, const Console::Args& args, std::string_view) {
                             const std::string usage = "window-mouse-motion DX DY";
                             need(args, 2, 2, usage);
                             Window& w = frontend("window-mouse-motion").window();
                             SDL_Event e{};
                             e.type = SDL_MOUSEMOTION;
                             e.motion.windowID = SDL_GetWindowID(w.sdl());
                             e.motion.xrel = whole(args[0], usage);
                             e.motion.yrel = whole(args[1], usage);
                             int x = 0, y = 0;
                             SDL_GetMouseState(&x, &y);
                             e.motion.x = x + e.motion.xrel;
                             e.motion.y = y + e.motion.yrel;
                             push(e);
                         });
    Console::add_command(
        "window-mouse-button", "window-mouse-button BUTTON down|up",
        "a mouse button (0 left, 1 right, 2 middle) goes down or up where the pointer is",
        [](Console&, const Console::Args& args, std::string_view) {
            const std::string usage = "window-mouse-button BUTTON down|up";
            need(args, 2, 2, usage);
            Window& w = frontend("window-mouse-button").window();
            int button = whole(args[0], usage);
            if (button < 0 || button > 2 || (args[1] != "down" && args[1] != "up"))
                throw DataError("usage: " + usage + " (BUTTON 0..2)");
            bool down = args[1] == "down";
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            SDL_Event e{};
            e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.windowID = SDL_GetWindowID(w.sdl());
            e.button.button = Uint8(button == 0   ? SDL_BUTTON_LEFT
                                    : button == 1 ? SDL_BUTTON_RIGHT
                                                  : SDL_BUTTON_MIDDLE);
            e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = x;
            e.button.y = y;
            push(e);
        });
    Console::add_command("window-touch", "window-touch N X Y began|moved|ended",
                         "send finger N as an SDL touch event at (X, Y)",
                         [](Console&, const Console::Args& args, std::string_view) {
                             const std::string usage = "window-touch N X Y began|moved|ended";
                             need(args, 4, 4, usage);
                             Window& w = frontend("window-touch").window();
                             int finger = whole(args[0], usage);
                             float x = number(args[1], usage), y = number(args[2], usage);
                             SDL_Event e{};
                             if (args[3] == "began")
                                 e.type = SDL_FINGERDOWN;
                             else if (args[3] == "moved")
                                 e.type = SDL_FINGERMOTION;
                             else if (args[3] == "ended")
                                 e.type = SDL_FINGERUP;
                             else
                                 throw DataError("usage: " + usage);
                             e.tfinger.touchId = 1;
                             e.tfinger.fingerId = finger;
                             e.tfinger.x = x / float(w.width());
                             e.tfinger.y = 1.0f - y / float(w.height());
                             e.tfinger.pressure = 1;
                             push(e);
                         });
    Console::add_command("render-quality", "render-quality",
                         "print the render quality in use: \"render quality N (name)\"",
                         [](Console& c, const Console::Args& args, std::string_view) {
                             need(args, 0, 0, "render-quality");
                             need_frame(frontend("render-quality"), "render-quality");
                             int level = engine::Application::instance().render_quality();
                             c.print("render quality " + std::to_string(level) + " (" +
                                     std::string(platform::options::quality_name(level)) + ")");
                         });
    Console::add_command(
        "render-flat", "render-flat on|off",
        "draw the flat-lit pass the lowest quality is measured against (no texture, sky or "
        "shadows), or the quality again",
        [](Console&, const Console::Args& args, std::string_view) {
            need(args, 1, 1, "render-flat on|off");
            if (args[0] != "on" && args[0] != "off") throw DataError("usage: render-flat on|off");
            frontend("render-flat").scene_renderer().set_flat_reference(args[0] == "on");
        });
    Console::add(Console::Command{
        "render-scale", "render-scale [S|auto]",
        "print the share of the window's size the 3D pass draws at, or fix it (0.25 to 1)",
        0, 1, [](Console& c, const Console::Args& args, std::string_view) {
            Frontend& f = frontend("render-scale");
            if (args.empty()) {
                need_frame(f, "render-scale");
                char text[32];
                std::snprintf(text, sizeof text, "render scale %.2f", double(f.render_scale()));
                c.print(text);
            } else if (args[0] == "auto") {
                f.set_render_scale(0);
            } else {
                char* end = nullptr;
                std::string a(args[0]);
                double v = std::strtod(a.c_str(), &end);
                if (end == a.c_str() || *end || !(v >= 0.25 && v <= 1.0))
                    throw DataError("usage: render-scale [S|auto] (S from 0.25 to 1)");
                f.set_render_scale(float(v));
            }
        }});
    Console::add_command("frame-stats", "frame-stats [reset]",
                         "print the frame time split and the scene's draws and triangles per frame "
                         "so far (or start afresh)",
                         [](Console& c, const Console::Args& args, std::string_view) {
                             need(args, 0, 1, "frame-stats [reset]");
                             Frontend& f = frontend("frame-stats");
                             if (args.empty()) {
                                 c.print(f.stats_text());
                             } else if (args[0] == "reset") {
                                 f.reset_stats();
                             } else {
                                 throw DataError("usage: frame-stats [reset]");
                             }
                         });
}

}  // namespace app::window
