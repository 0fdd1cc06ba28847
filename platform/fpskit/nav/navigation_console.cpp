// Console commands of the soldiers' navigation:
//
//   nav-status                          print whether a mesh is ready, the active
//                                       surface, its polygon count (and how many lie
//                                       off its largest piece), the crowd's agents
//   nav-path X1 Y1 Z1 X2 Y2 Z2          print the path's corners and its length
//   expect-nav-reachable X1 Y1 Z1 X2 Y2 Z2 true|false
//                                       fail unless a path exists (or does not)
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/console/console.h"
#include "engine/scene/world.h"
#include "platform/fpskit/nav/navigation.h"

namespace fpskit {
namespace {

using engine::Console;
using engine::Vec3;

// Writes two decimals per component, so (1, 0.5, -3.25) prints as (1.00, 0.50, -3.25). snprintf
// cuts a text too long for the buffer instead of running past it.
std::string format(Vec3 v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", double(v.x), double(v.y), double(v.z));
    return buf;
}

std::string format(float f) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", double(f));
    return buf;
}

// Only reports: it throws nothing itself when the mesh is not ready, so a script that must fail
// needs expect-nav-reachable.
void status(Console& c, const Console::Args&, std::string_view) {
    auto& nav = c.world().service<Navigation>();
    // A real name is put in quotes and a missing one is the bare word none, so a surface that is
    // itself called none can still be told apart.
    std::string surface = nav.surface_name().empty() ? "none" : "\"" + nav.surface_name() + "\"";
    c.print(std::string("nav-status: ready ") + (nav.ready() ? "true" : "false") + ", surface " +
            surface + ", " + std::to_string(nav.polygon_count()) + " polygons (" +
            std::to_string(nav.island_polygon_count()) + " on islands), " +
            std::to_string(nav.agent_count()) + " agents");
}

void path(Console& c, const Console::Args& a, std::string_view) {
    auto& nav = c.world().service<Navigation>();
    std::vector<Vec3> corners;
    // The second point starts at index 3, since each point takes three arguments. Bad input is
    // left to vec3_arg, before the search runs.
    Vec3 from = Console::vec3_arg("nav-path", a, 0), to = Console::vec3_arg("nav-path", a, 3);
    // No path is an answer here, not a failure. The suffix tells a missing mesh from two points
    // that do not connect.
    if (!nav.find_path(from, to, corners)) {
        c.print(std::string("nav-path: no path") + (nav.ready() ? "" : " (navigation not ready)"));
        return;
    }
    std::string text = "nav-path:";
    float length = 0;
    for (size_t i = 0; i < corners.size(); ++i) {
        text += " " + format(corners[i]);
        // Adds the straight pieces between neighbouring corners; the first corner has none before
        // it. Corners (0,0,0), (3,0,0), (3,0,4) give 3 + 4 = 7.00, and a single corner gives 0.00.
        if (i > 0) length += engine::distance(corners[i - 1], corners[i]);
    }
    c.print(text + " length " + format(length));
}

void expect_reachable(Console& c, const Console::Args& a, std::string_view) {
    const char* cmd = "expect-nav-reachable";
    Vec3 from = Console::vec3_arg(cmd, a, 0), to = Console::vec3_arg(cmd, a, 3);
    // word_arg gives the matched word's position in the list, so "true" must stay second for the
    // comparison with 1 to hold.
    bool want = Console::word_arg(cmd, a[6], {"false", "true"}) == 1;
    auto& nav = c.world().service<Navigation>();
    float length = nav.path_length(from, to);
    // A length that is not finite is how path_length says there is no path.
    bool reachable = std::isfinite(length);
    // Fails in both directions: a path where none was wanted counts as much as a missing one. The
    // message states what was found, with the length only when there is one.
    if (reachable != want)
        throw engine::ExpectationFailed(
            format(to) + (reachable ? " is reachable from " : " is not reachable from ") +
            format(from) + (reachable ? " (path length " + format(length) + ")" : "") +
            (nav.ready() ? "" : " (navigation not ready)"));
}

}  // namespace

// The two numbers in each entry are the fewest and most arguments accepted. The handlers index
// their arguments without checking the count, so expect_reachable's a[6] relies on its 7.
void install_navigation_commands() {
    Console::add({"nav-status", "nav-status",
                  "print whether a mesh is ready, the active surface, its polygon count (and how "
                  "many lie off its largest piece), the crowd's agents",
                  0, 0, status});
    Console::add({"nav-path", "nav-path X1 Y1 Z1 X2 Y2 Z2",
                  "print the path's corners and its length", 6, 6, path});
    Console::add({"expect-nav-reachable", "expect-nav-reachable X1 Y1 Z1 X2 Y2 Z2 true|false",
                  "fail unless a path on the navigation mesh joins the two points (or, false, none "
                  "does)",
                  7, 7, expect_reachable});
}

}  // namespace fpskit
