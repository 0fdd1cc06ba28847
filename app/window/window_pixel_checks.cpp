// The window's pixel checks on the last frame (and on written PNG files):
//   expect-pixel X Y R G B [TOL]        the pixel is that colour (0..255, each channel
//                                       within TOL, default 12)
//   expect-area X Y W H R G B [TOL]     every pixel of the rectangle is that colour
//   expect-ink X Y W H R G B [MIN]      at least MIN (default 1) pixels of the rectangle
//                                       differ from R G B by more than 48 on some channel
//                                       (text drawn over a plain ground)
//   expect-png-pixel FILE X Y R G B [TOL]  the same check on a written PNG
//   expect-drawn PATH [TOL]             the opaque image on PATH shows in its drawn colour
//                                       near the four corners of its rect transform (10% in
//                                       from each), wherever the layout put it
//   expect-text PATH [MIN]              at least MIN (default 10) pixels inside the label's
//                                       rectangle are in the label's colour
//   expect-shown PATH                   the last frame's interface pass drew PATH or an
//                                       element below it (see-through ones are not drawn)
//   expect-hidden PATH                  it drew neither PATH nor any element below it
//   expect-projected PATH [TOL]         the pixel where the main camera projects the centre
//                                       of PATH's mesh renderer shows the renderer's colour
//                                       under some amount of light (0.3 to 1); for a textured
//                                       material, the mean of the 9x9 pixels there against
//                                       its colour times the texture's mean colour
// X and Y are screen pixels from the bottom-left corner.
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/window/window_console.h"
#include "engine/console/console.h"
#include "engine/render/camera.h"
#include "engine/render/canvas_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"

namespace app::window {
namespace {

using engine::Console;
using engine::DataError;
using engine::ExpectationFailed;
using Rgb = Console::Rgb;

int difference(const uint8_t* p, Rgb c) {
    return std::max({std::abs(p[0] - c.r), std::abs(p[1] - c.g), std::abs(p[2] - c.b)});
}

std::string describe(const uint8_t* p) {
    return std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]);
}

void check_inside(Window& w, int x, int y, int width, int height, std::string_view command) {
    if (width < 1 || height < 1 || x < 0 || y < 0 || x + width > w.width() ||
        y + height > w.height())
        throw DataError(std::string(command) + ": the region is not inside the " +
                        std::to_string(w.width()) + "x" + std::to_string(w.height()) + " screen");
}

// "X Y W H R G B" at the front of an area check: the area, checked to lie in the
// window, its expected colour and the pixels read from the last frame.
struct Area {
    Console::Area at;
    Rgb colour;
    std::vector<uint8_t> pixels;
};

Area area_pixels(const Console::Args& args, std::string_view command) {
    Frontend& f = console_frame(command);
    Area a{Console::area_arg(command, args, 0), Console::rgb_arg(command, args, 4), {}};
    check_inside(f.window(), a.at.x, a.at.y, a.at.w, a.at.h, command);
    f.window().read_pixels(a.at.x, a.at.y, a.at.w, a.at.h, a.pixels);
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

void expect_drawn(Console& console, const Console::Args& args, std::string_view) {
    Frontend& f = console_frame("expect-drawn");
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
    int tol = args.size() > 1 ? Console::whole_arg("expect-drawn", args[1]) : 12;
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

void expect_text(Console& console, const Console::Args& args, std::string_view) {
    Frontend& f = console_frame("expect-text");
    engine::SceneObject& o = console.object_at(args[0]);
    auto* label = o.get_component<engine::Label>();
    auto* rt = o.get_component<engine::RectTransform>();
    if (!label || !rt)
        throw DataError("expect-text: " + args[0] + " has no label and rect transform");
    int min = args.size() > 1 ? Console::whole_arg("expect-text", args[1]) : 10;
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
size_t drawn_under(Console& console, const std::string& path, std::string_view command,
                   const engine::SceneObject*& first) {
    Frontend& f = console_frame(command);
    engine::SceneObject& o = console.object_at(path);
    size_t count = 0;
    first = nullptr;
    for (const engine::SceneObject* d : f.ui_renderer().drawn())
        if (d == &o || d->transform().is_child_of(o.transform())) {
            if (!first) first = d;
            ++count;
        }
    return count;
}

void expect_projected(Console& console, const Console::Args& args, std::string_view) {
    Frontend& f = console_frame("expect-projected");
    engine::SceneObject& o = console.object_at(args[0]);
    auto* mesh = o.get_component<engine::MeshRenderer>();
    if (!mesh) throw DataError("expect-projected: " + args[0] + " has no mesh renderer");
    engine::Camera* camera = engine::Camera::main();
    if (!camera) throw DataError("expect-projected: no camera is enabled");
    int tol = args.size() > 1 ? Console::whole_arg("expect-projected", args[1]) : 24;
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

void expect_shown(Console& c, const Console::Args& args, std::string_view) {
    const engine::SceneObject* first = nullptr;
    if (drawn_under(c, args[0], "expect-shown", first) == 0)
        throw ExpectationFailed(args[0] + ": nothing of it was drawn in the last frame");
}

void expect_hidden(Console& c, const Console::Args& args, std::string_view) {
    const engine::SceneObject* first = nullptr;
    if (size_t n = drawn_under(c, args[0], "expect-hidden", first))
        throw ExpectationFailed(args[0] + ": " + std::to_string(n) +
                                " of its elements were drawn in the last frame (\"" +
                                first->path() + "\" first)");
}

void expect_pixel(Console&, const Console::Args& args, std::string_view) {
    const char* cmd = "expect-pixel";
    Frontend& f = console_frame(cmd);
    int x = Console::whole_arg(cmd, args[0]), y = Console::whole_arg(cmd, args[1]);
    Rgb c = Console::rgb_arg(cmd, args, 2);
    int tol = args.size() > 5 ? Console::whole_arg(cmd, args[5]) : 12;
    check_inside(f.window(), x, y, 1, 1, cmd);
    std::vector<uint8_t> px;
    f.window().read_pixels(x, y, 1, 1, px);
    if (difference(px.data(), c) > tol)
        throw ExpectationFailed("pixel " + args[0] + " " + args[1] + " is " + describe(px.data()) +
                                ", expected " + args[2] + " " + args[3] + " " + args[4] +
                                " within " + std::to_string(tol));
}

void expect_area(Console&, const Console::Args& args, std::string_view) {
    Area a = area_pixels(args, "expect-area");
    const int tol = args.size() > 7 ? Console::whole_arg("expect-area", args[7]) : 12;
    for (int j = 0; j < a.at.h; ++j) {
        for (int i = 0; i < a.at.w; ++i) {
            const uint8_t* p = a.pixels.data() + (size_t(j) * size_t(a.at.w) + size_t(i)) * 4;
            if (difference(p, a.colour) > tol)
                throw ExpectationFailed("pixel " + std::to_string(a.at.x + i) + " " +
                                        std::to_string(a.at.y + j) + " of the area is " +
                                        describe(p) + ", expected " + args[4] + " " + args[5] +
                                        " " + args[6] + " within " + std::to_string(tol));
        }
    }
}

void expect_ink(Console&, const Console::Args& args, std::string_view) {
    Area a = area_pixels(args, "expect-ink");
    const int min = args.size() > 7 ? Console::whole_arg("expect-ink", args[7]) : 1;
    int count = 0;
    for (size_t i = 0; i + 3 < a.pixels.size(); i += 4)
        if (difference(a.pixels.data() + i, a.colour) > 48) ++count;
    if (count < min)
        throw ExpectationFailed(std::to_string(count) + " pixels of the area differ from " +
                                args[4] + " " + args[5] + " " + args[6] + ", expected at least " +
                                std::to_string(min));
}

void expect_png_pixel(Console&, const Console::Args& args, std::string_view) {
    const char* cmd = "expect-png-pixel";
    int x = Console::whole_arg(cmd, args[1]), y = Console::whole_arg(cmd, args[2]);
    Rgb c = Console::rgb_arg(cmd, args, 3);
    int tol = args.size() > 6 ? Console::whole_arg(cmd, args[6]) : 12;
    int w = 0, h = 0, n = 0;
    stbi_uc* data = stbi_load(args[0].c_str(), &w, &h, &n, 3);
    if (!data) throw DataError("expect-png-pixel: cannot read " + args[0]);
    if (x < 0 || y < 0 || x >= w || y >= h) {
        stbi_image_free(data);
        throw DataError("expect-png-pixel: " + args[1] + " " + args[2] + " is outside the " +
                        std::to_string(w) + "x" + std::to_string(h) + " image");
    }
    // PNG rows run from the top; y counts from the bottom.
    const uint8_t* p = data + (size_t(h - 1 - y) * size_t(w) + size_t(x)) * 3;
    uint8_t pixel[3] = {p[0], p[1], p[2]};
    stbi_image_free(data);
    if (difference(pixel, c) > tol)
        throw ExpectationFailed(args[0] + " pixel " + args[1] + " " + args[2] + " is " +
                                describe(pixel) + ", expected " + args[3] + " " + args[4] + " " +
                                args[5] + " within " + std::to_string(tol));
}

}  // namespace

void install_pixel_checks() {
    Console::add({"expect-drawn", "expect-drawn PATH [TOL]",
                  "fail unless the opaque image on PATH shows in its drawn colour near the four "
                  "corners of its rect transform (10% in from each), wherever the layout put it",
                  1, 2, expect_drawn});
    Console::add(
        {"expect-text", "expect-text PATH [MIN]",
         "fail unless at least MIN (default 10) pixels inside the label's rectangle are in "
         "the label's colour",
         1, 2, expect_text});
    Console::add({"expect-shown", "expect-shown PATH",
                  "fail unless the last frame's interface pass drew PATH or an element below it "
                  "(see-through ones are not drawn)",
                  1, 1, expect_shown});
    Console::add({"expect-hidden", "expect-hidden PATH",
                  "fail if it drew PATH or any element below it", 1, 1, expect_hidden});
    Console::add({"expect-projected", "expect-projected PATH [TOL]",
                  "fail unless the pixel where the main camera projects the centre of PATH's mesh "
                  "renderer shows the renderer's colour under some amount of light (0.3 to 1); for "
                  "a textured material, the mean of the 9x9 pixels there against its colour times "
                  "the texture's mean colour",
                  1, 2, expect_projected});
    Console::add({"expect-pixel", "expect-pixel X Y R G B [TOL]",
                  "fail unless the pixel is that colour (0..255, each channel within TOL, default "
                  "12)",
                  5, 6, expect_pixel});
    Console::add({"expect-area", "expect-area X Y W H R G B [TOL]",
                  "fail unless every pixel of the rectangle is that colour (each channel within "
                  "TOL, default 12)",
                  7, 8, expect_area});
    Console::add({"expect-ink", "expect-ink X Y W H R G B [MIN]",
                  "fail unless at least MIN (default 1) pixels of the rectangle differ from R G B "
                  "by more than 48 on some channel (text drawn over a plain ground)",
                  7, 8, expect_ink});
    Console::add({"expect-png-pixel", "expect-png-pixel FILE X Y R G B [TOL]",
                  "fail unless the pixel of the written PNG FILE is that colour (each channel "
                  "within TOL, default 12)",
                  6, 7, expect_png_pixel});
}

}  // namespace app::window
