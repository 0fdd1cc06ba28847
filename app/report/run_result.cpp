/*
 * Carries a run to and from JSON: to_json serves both the run writing its file and the report's
 * own output, and run_from_json reads a run's file back. The two share their keys and the kind
 * names from name_of, so a change to one side needs the other. Reading goes through field and
 * number, which raise engine::DataError with the source's name in front.
 */
#include "app/report/run_result.h"

#include "engine/types/data_error.h"
#include "engine/types/json_text.h"

namespace app::report {

std::string_view name_of(PointKind kind) {
    switch (kind) {
        case PointKind::player_died: return "player_died";
        case PointKind::enemy_died: return "enemy_died";
        case PointKind::player_hit: return "player_hit";
    }
    return "?";
}

nlohmann::json to_json(const RunResult& run) {
    nlohmann::json points = nlohmann::json::array();
    for (const Point& p : run.points)
        points.push_back({{"kind", name_of(p.kind)}, {"x", p.x}, {"y", p.y}, {"z", p.z}, {"time", p.time}});
    nlohmann::json j = {{"seed", run.seed},
                        {"complete", run.complete},
                        {"game_time", run.game_time},
                        {"kills", run.kills},
                        {"squad_lost", run.squad_lost},
                        {"points", std::move(points)}};
    // A missing cause is written as null rather than left out, because run_from_json insists that
    // the key is there.
    j["death_cause"] = run.death_cause ? nlohmann::json(*run.death_cause) : nlohmann::json();
    return j;
}

namespace {

const nlohmann::json& field(const nlohmann::json& j, const char* name, const std::string& what) {
    // The test must come first: on a const value, operator[] with a missing key is undefined
    // behaviour.
    if (!j.is_object() || !j.contains(name))
        throw engine::DataError(what + ": \"" + name + "\" is missing");
    return j[name];
}

template <typename T>
T number(const nlohmann::json& j, const char* name, const std::string& what) {
    const nlohmann::json& v = field(j, name, what);
    // Whole and fractional forms both pass, so a game time written as 12 reads as 12.0.
    if (!v.is_number())
        throw engine::DataError(what + ": \"" + name + "\" needs a number, got " + engine::excerpt(v));
    return v.get<T>();
}

}  // namespace

RunResult run_from_json(const nlohmann::json& j, const std::string& what) {
    RunResult r;
    r.seed = number<uint64_t>(j, "seed", what);
    const nlohmann::json& complete = field(j, "complete", what);
    if (!complete.is_boolean()) throw engine::DataError(what + ": \"complete\" needs true or false");
    r.complete = complete.get<bool>();
    r.game_time = number<double>(j, "game_time", what);
    r.kills = number<int>(j, "kills", what);
    r.squad_lost = number<int>(j, "squad_lost", what);
    const nlohmann::json& cause = field(j, "death_cause", what);
    if (cause.is_string()) r.death_cause = cause.get<std::string>();
    else if (!cause.is_null()) throw engine::DataError(what + ": \"death_cause\" needs a text or null");
    const nlohmann::json& points = field(j, "points", what);
    if (!points.is_array()) throw engine::DataError(what + ": \"points\" needs a list");
    r.points.reserve(points.size());
    for (const nlohmann::json& p : points) {
        Point point;
        const nlohmann::json& kind = field(p, "kind", what);
        bool known = false;
        // Names are matched through point_kinds, so a kind added to the enum must also go into
        // that list, or files holding it would be refused here.
        for (PointKind k : point_kinds)
            if (kind.is_string() && kind.get<std::string>() == name_of(k)) point.kind = k, known = true;
        if (!known) throw engine::DataError(what + ": a point of an unknown kind " + engine::excerpt(kind));
        point.x = number<float>(p, "x", what);
        point.y = number<float>(p, "y", what);
        point.z = number<float>(p, "z", what);
        point.time = number<double>(p, "time", what);
        r.points.push_back(point);
    }
    return r;
}

}  // namespace app::report
