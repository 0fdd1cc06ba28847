#pragma once
// One autopilot run as the level report sees it: its outcome and figures, and
// the places where things happened (world metres, game seconds since the run
// began). A run writes it as JSON when it ends; the report reads every run's.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace app::report {

enum class PointKind { player_died, enemy_died, player_hit };
inline constexpr PointKind point_kinds[] = {PointKind::player_died, PointKind::enemy_died,
                                            PointKind::player_hit};
// "player_died", "enemy_died", "player_hit".
std::string_view name_of(PointKind kind);

struct Point {
    PointKind kind = PointKind::player_hit;
    float x = 0, y = 0, z = 0;
    double time = 0;
};

struct RunResult {
    uint64_t seed = 0;
    bool complete = false;
    double game_time = 0;
    int kills = 0;
    int squad_lost = 0;
    // What killed the player, when it died: "shot in the head", "shot in the
    // body", "shot in a limb", "struck by nothing" (a hit with no shooter).
    std::optional<std::string> death_cause;
    std::vector<Point> points;
};

nlohmann::json to_json(const RunResult& run);
// Raises engine::DataError naming `what` on anything missing or of the wrong type.
RunResult run_from_json(const nlohmann::json& j, const std::string& what);

}  // namespace app::report
