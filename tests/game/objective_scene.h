#pragma once
// A small objective scene for the mission-trigger tests: the gameplay interface
// (for UI_Custom::_instance), the player's camera carrying "camerashake", the
// object that carries tankTrigger (a trigger box at "Runner", waiting away from
// the markers), and every object the marker table and the sequences address,
// each under "Named" with three children C0, C1, C2.
#include <string>
#include <vector>

namespace game::testing {

// One object under "Named" and the starting activity of its children C0..C2.
struct NamedObject {
    const char* name;
    bool c0, c1, c2;
};

inline const std::vector<NamedObject>& named_objects() {
    static const std::vector<NamedObject> objects = {
        {"bombactive", true, true, true},
        {"dust1", true, true, true},
        {"dust2", true, true, true},
        {"kvitaly", true, true, true},
        {"kvoffice", true, true, true},
        {"plantc4dust1", true, true, false},
        {"plantc4dust2", true, true, false},
        {"plantc4kvitaly", true, true, false},
        {"plantc4kvoffice", true, true, false},
        {"blantc4lvl1", true, false, false},
        {"blantc4lvl3", true, false, false},
        {"blantc4lvl6", true, false, false},
        {"blantc4lvl9", true, false, false},
        {"blantc4lvl18", true, false, false},
        {"blantc4lvl21", true, false, false},
        {"blantc4lvl30", true, false, false},
        {"extralvl15", true, true, true},
        {"countdown", false, false, false},
        {"alarm", true, true, true},
        {"Enemieslvl24", false, false, false},
        {"Enemieslvl27", false, false, false},
        {"extralvl9", true, true, true},
        {"Objective1", true, false, true},
        {"Objective3", true, false, true},
        {"Objective6", true, false, true},
        {"Objective9", true, false, true},
        {"Objective18", true, false, true},
        {"Objective21", true, false, true},
        {"Objective30", true, false, true},
    };
    return objects;
}

// The gameplay interface: UI_Custom on "Interface" with its panels under
// "Canvas", plus "Canvas/uploading" and "Canvas/c4pass" (both inactive).
inline std::string interface_objects() {
    return R"(  {"name": "Canvas", "children": [
     {"name": "GP_Buttons"},
     {"name": "UIconvas", "children": [{"name": "Coins", "components": [{"type": "Label"}]}]},
     {"name": "LevelComplete", "active": false},
     {"name": "LevelFailed", "active": false},
     {"name": "Pause", "active": false},
     {"name": "Reloading", "active": false},
     {"name": "uploading", "active": false},
     {"name": "c4pass", "active": false}]},
  {"name": "Interface", "components": [
     {"type": "UI_Custom", "fields": {
        "GP_Buttons": "Canvas/GP_Buttons", "LevelComplete": "Canvas/LevelComplete",
        "LevelFailed": "Canvas/LevelFailed", "PauseDailoug": "Canvas/Pause",
        "UIconvas": "Canvas/UIconvas", "reloadingbox": "Canvas/Reloading",
        "cointxt": "Canvas/UIconvas/Coins"}}]})";
}

// `markers`: scene entries placed under "Markers" (see marker()).
inline std::string objective_scene(const std::string& markers = "") {
    auto flag = [](bool b) { return b ? "true" : "false"; };
    std::string named;
    for (const NamedObject& o : named_objects()) {
        if (!named.empty()) named += ",\n";
        named += std::string(R"({"name": ")") + o.name +
                 R"(", "children": [{"name": "C0", "active": )" + flag(o.c0) +
                 R"(}, {"name": "C1", "active": )" + flag(o.c1) +
                 R"(}, {"name": "C2", "active": )" + flag(o.c2) + "}]}";
    }
    return R"({"objects": [
)" + interface_objects() +
           R"(,
  {"name": "Player", "children": [
     {"name": "camerashake", "position": [0, 1.6, 0], "components": [{"type": "shakecamera"}]}]},
  {"name": "Runner", "position": [0, 0, -20], "components": [
     {"type": "BoxCollider", "fields": {"is_trigger": true}},
     {"type": "tankTrigger", "fields": {"uploading": "Canvas/uploading", "c4pass": "Canvas/c4pass",
        "player": "Player", "GameplayButtons": "Canvas/GP_Buttons",
        "camerashake": "Player/camerashake"}}]},
  {"name": "Named", "children": [
)" + named +
           R"(
  ]},
  {"name": "Markers", "children": [)" +
           markers + R"(]}
]})";
}

// A marker: a box collider with a tag, at x along the runner's path.
inline std::string marker(const std::string& name, const std::string& tag, float x = 0.0f) {
    return R"({"name": ")" + name + R"(", "tag": ")" + tag + R"(", "position": [)" +
           std::to_string(x) + R"(, 0, 0], "components": [{"type": "BoxCollider"}]})";
}

}  // namespace game::testing
