/*
 * Draws a level's run results over its map picture and writes the outcome as a new PNG. Each kind
 * of point is projected to pixels and painted as a separate heat layer, then the legend goes on
 * top. ramp_of supplies the colours to both the heat and the legend's swatches, so the two agree.
 */
#include "app/report/map_legend.h"

#include <algorithm>

#include "app/report/map_view.h"

namespace app::report {

namespace {

// Where the picture is busiest last, so the rarer deaths stay on top.
constexpr PointKind draw_order[] = {PointKind::player_hit, PointKind::enemy_died, PointKind::player_died};

std::string label_of(PointKind kind) {
    switch (kind) {
        case PointKind::player_died: return "where the player died";
        case PointKind::enemy_died: return "where enemies died";
        case PointKind::player_hit: return "where the player was hit";
    }
    return "?";
}

// The box is measured before anything is drawn: its width fits the longest of the title and the
// labelled rows, its height the number of rows. The counts come from the summary, so they can
// include points that fall off the picture and have no splat.
void draw_legend(Picture& pic, const LevelSummary& s) {
    const int scale = 2, pad = 10, row = 26, swatch = 70;
    const std::string title = "level " + std::to_string(s.level) + " on " + map_view_of_level(s.level).map + ": " +
                              std::to_string(s.runs) + " runs, " + std::to_string(s.wins) + " won";
    std::vector<std::string> labels;
    int text_w = Picture::text_width(title, scale);
    for (PointKind k : point_kinds) {
        labels.push_back(label_of(k) + " (" + std::to_string(s.points[size_t(k)]) + ")");
        text_w = std::max(text_w, swatch + pad + Picture::text_width(labels.back(), scale));
    }
    // With three labels the height is 10 + 26 * 4 + 5 = 119 pixels.
    const int w = text_w + 2 * pad, h = pad + row * int(1 + labels.size()) + pad / 2;
    const int x0 = pad, y0 = pic.height - h - pad;
    pic.fill(x0, y0, w, h, {0, 0, 0, 175});
    pic.text(x0 + pad, y0 + pad, title, {255, 255, 255, 255}, scale);
    // Labels were added in point_kinds order, so index i names the same kind in both.
    for (size_t i = 0; i < labels.size(); ++i) {
        const int y = y0 + pad + row * int(i + 1);
        const Ramp& ramp = ramp_of(point_kinds[i]);
        // One column per step, divided by swatch - 1 so the last column reaches the ramp's hot end
        // exactly.
        for (int x = 0; x < swatch; ++x) pic.fill(x0 + pad + x, y, 1, 14, ramp_at(ramp, float(x) / float(swatch - 1)));
        pic.text(x0 + 2 * pad + swatch, y, labels[i], {255, 255, 255, 255}, scale);
    }
}

}  // namespace

// The ramps are static, so the returned reference stays valid after the call.
const Ramp& ramp_of(PointKind kind) {
    static const Ramp died = {{{110, 0, 0, 255}, {235, 30, 20, 255}, {255, 235, 90, 255}}};
    static const Ramp enemies = {{{10, 30, 140, 255}, {30, 115, 255, 255}, {160, 245, 255, 255}}};
    static const Ramp hit = {{{80, 0, 110, 255}, {210, 40, 200, 255}, {255, 180, 245, 255}}};
    switch (kind) {
        case PointKind::player_died: return died;
        case PointKind::enemy_died: return enemies;
        case PointKind::player_hit: break;
    }
    return hit;
}

void write_map_picture(const std::string& map_png, const LevelSummary& summary,
                       const std::vector<RunResult>& runs, const std::string& out_png) {
    Picture pic = read_png(map_png);
    MapProjection projection(summary.level, pic.width, pic.height);
    // The blur follows the picture's width, so the heat looks alike at other sizes: 1280 pixels
    // wide gives a sigma of 8.
    const float sigma = float(pic.width) / 160.0f;
    // Each kind is scaled to its own peak, so equal heat in two layers does not mean equal numbers
    // of points.
    for (PointKind kind : draw_order) {
        std::vector<PixelPoint> at;
        for (const RunResult& r : runs)
            for (const Point& p : r.points) {
                PixelPoint px;
                // The kind is tested first, which spares projecting the other points; those behind
                // the camera or off the picture are left out.
                if (p.kind == kind && projection.to_pixel({p.x, p.y, p.z}, px.x, px.y)) at.push_back(px);
            }
        paint_heat(pic, at, ramp_of(kind), sigma);
    }
    draw_legend(pic, summary);
    write_png(pic, out_png);
}

}  // namespace app::report
