#!/usr/bin/env python3
"""Adds the eight levels' objectives, the mission trigger, the camera shake, the
winner view and the level-1 fly-over to the GamePlay scene. make_scenes.py calls
objectives.apply(scene_dict) on the scene it builds.

Idempotent on a scene that does not have them yet; it fails loudly when an object
it expects (Player, Canvas/UIconvas, Canvas/LevelComplete, Levels/LevelN/ObjectiveN)
is missing.
"""


def find(entries, path):
    parts = path.split("/")
    node = None
    items = entries
    for p in parts:
        node = next((e for e in items if e.get("name") == p), None)
        if node is None:
            raise SystemExit("missing object " + path)
        items = node.setdefault("children", [])
    return node


def mesh(name, shape, color, pos, scale, active=True, collider=False):
    e = {"name": name}
    if not active:
        e["active"] = False
    e["position"] = pos
    e["scale"] = scale
    e["components"] = [{"type": "MeshRenderer", "fields": {"shape": shape, "color": color}}]
    if collider:
        e["components"].append({"type": "BoxCollider"})
    return e


def marker(name, tag, pos):
    return {"prefab": "MissionMarker", "name": name, "tag": tag, "position": pos}


def ui(name, anchor, pos, size, extra, active=True, children=None):
    e = {"name": name}
    if not active:
        e["active"] = False
    e["components"] = [{"type": "RectTransform", "fields": {
        "anchor_min": anchor, "anchor_max": anchor, "anchored_position": pos, "size_delta": size}}]
    e["components"] += extra
    if children:
        e["children"] = children
    return e


def label(text, size, color):
    return {"type": "Label", "fields": {"text": text, "font_size": size, "color": color,
                                        "alignment": "MiddleCenter"}}


def image(color):
    return {"type": "Image", "fields": {"color": color, "raycast_target": False}}


def clock(name, seconds, colour):
    """A root canvas with a Timer and its five digit labels, inactive."""
    def digit(n, text, x):
        return ui(n, [0.5, 0.5], [x, 0], [28, 48], [label(text, 40, colour)])
    base = "Clock"
    return {"name": name, "active": False, "components": [
        {"type": "Canvas", "fields": {"sort_order": 2}}, {"type": "RectTransform"}],
        "children": [ui(base, [0.5, 1], [0, -110], [170, 60], [image([0, 0, 0, 0.6])], children=[
            digit("M1", "0", -54), digit("M2", "0", -26), digit("Separator", ":", 0),
            digit("S1", "0", 26), digit("S2", "0", 54)])]}


def with_timer(clock_entry, path, seconds):
    clock_entry["components"].append({"type": "Timer", "fields": {
        "timerDuration": seconds, "countDown": True,
        "firstMinute": path + "/Clock/M1", "secondMinute": path + "/Clock/M2",
        "separator": path + "/Clock/Separator", "firstSecond": path + "/Clock/S1",
        "secondSecond": path + "/Clock/S2"}})
    return clock_entry


def switched(name, child, pos):
    """An object the marker table addresses by name, with its child 0."""
    return {"name": name, "position": pos, "children": [child]}


def objective(level):
    """Levels/LevelN/ObjectiveN: child 0 the objective the mission controller
    activates (its markers inside), child 1 what a blast leaves."""
    base = "Levels/Level%d/Objective%d/ObjectiveMarker" % (level, level)
    if level in (1, 3, 6):
        z_target, z_marker = {1: (-3, -6), 3: (-7, -10), 6: (3, 6)}[level]
        task = [
            {"prefab": "ChargeTarget", "name": "blantc4lvl%d" % level, "position": [0, 0, z_target]},
            marker("ChargeMarker", "lvl%dtask" % level, [0, 0, z_marker]),
        ]
        blast = {"prefab": "BlastDebris", "name": "Blast", "active": False,
                 "position": [0, 0, z_target]}
        return task, [blast]
    if level == 2:
        return [
            {"prefab": "BombSite", "name": "plantc4dust2", "position": [0, 0, -4]},
            marker("PlantMarker", "c4ondust2", [0, 0, -5]),
        ], []
    if level == 4:
        return [
            {"prefab": "Computer", "name": "Terminal", "position": [0, 0, -15]},
            marker("ComputerMarker", "lvl12task", [0, 0, -17]),
        ], []
    if level == 5:
        warn = lambda n, x: switched(n, mesh("Warning", "Sphere", [1, 0.3, 0.1, 0.8],
                                             [0, 2.5, 0], [0.3, 0.3, 0.3]), [x, 0, 9])
        return [
            {"prefab": "ArmedBomb", "name": "bombactive", "position": [0, 0, 4]},
            warn("dust1", -6), warn("dust2", -2), warn("kvitaly", 2), warn("kvoffice", 6),
            marker("DefuseMarker", "c4off", [0, 0, 6]),
        ], []
    if level == 7:
        countdown = with_timer(clock("CountdownClock", 4, [1, 0.8, 0.2, 1]),
                               base + "/countdown/CountdownClock", 4)
        guards = {"name": "Guards", "active": False, "children": [
            {"prefab": "Enemy_Rifleman", "name": "Guard1", "position": [-8, 0, -2], "rotation": [0, 0, 0]},
            {"prefab": "Enemy_Scout", "name": "Guard2", "position": [8, 0, -2], "rotation": [0, 0, 0]}]}
        return [
            marker("AlarmMarker", "lvl24task", [0, 0, 10]),
            switched("countdown", countdown, [0, 0, 0]),
            switched("alarm", mesh("Siren", "Sphere", [1, 0, 0, 0.9], [0, 4, 0], [0.8, 0.8, 0.8],
                                   active=False), [-6, 0, 18]),
            switched("Enemieslvl24", guards, [0, 0, 0]),
            marker("SwitchMarker", "lvl24task2", [-6, 0, 16]),
        ], []
    if level == 8:
        squad = {"name": "Reinforcements", "active": False, "children": [
            {"prefab": "Enemy_Gunner", "name": "Reinforcement1", "position": [-6, 0, -16], "rotation": [0, 0, 0]},
            {"prefab": "Enemy_Rifleman", "name": "Reinforcement2", "position": [6, 0, -16], "rotation": [0, 0, 0]}]}
        return [
            marker("ReinforcementMarker", "lvl27task", [0, 0, 18]),
            switched("Enemieslvl27", squad, [0, 0, 0]),
            {"prefab": "Computer", "name": "Terminal", "position": [8.5, 0, 18], "rotation": [0, 90, 0]},
            marker("ComputerMarker", "lvl27task2", [6, 0, 18]),
        ], []
    raise ValueError(level)


def apply(scene):
    """Adds the objectives and the mission pieces to a GamePlay scene (a dict as
    in the scene file) in place, and returns it."""
    objs = scene["objects"]

    # The mission trigger on the player (its capsule sets off the markers' trigger
    # volumes) and the camera shake on the player's camera.
    player = find(objs, "Player")
    player["components"].append({"type": "tankTrigger", "fields": {
        "uploading": "Canvas/UIconvas/uploading", "player": "Player",
        "GameplayButtons": "Canvas/GP_Buttons", "c4pass": "Canvas/UIconvas/c4pass",
        "Crosshair": "Canvas/UIconvas/Crosshair", "camerashake": "Player/PlayerCamera/camerashake"}})
    cam = find(objs, "Player/PlayerCamera")
    cam.setdefault("children", []).append({"name": "camerashake", "components": [
        {"type": "shakecamera", "fields": {"camTransform": "Player/PlayerCamera", "shakeAmount": 0.2}}]})

    # The interface pieces the triggers and cinematics switch.
    uic = find(objs, "Canvas/UIconvas")
    uic["children"] += [
        ui("Crosshair", [0.5, 0.5], [0, 0], [12, 12], [image([1, 1, 1, 0.9])]),
        ui("uploading", [0.5, 0.5], [0, -80], [320, 56], [image([0, 0, 0, 0.6])], active=False,
           children=[ui("Text", [0.5, 0.5], [0, 0], [300, 40], [label("Uploading...", 28, [0.4, 1, 0.4, 1])])]),
        ui("c4pass", [0.5, 0.5], [0, 80], [320, 56], [image([0, 0, 0, 0.6])], active=False,
           children=[ui("Text", [0.5, 0.5], [0, 0], [300, 40], [label("Bomb defused", 28, [0.4, 0.8, 1, 1])])]),
    ]

    # The winner view, then the kill count and the coin line.
    lc = find(objs, "Canvas/LevelComplete")
    lc["children"] += [
        ui("WinnerView", [0.5, 0.5], [0, 0], [600, 120], [label("Objective done", 44, [1, 0.85, 0.3, 1])]),
        ui("Summary", [0.5, 0.5], [0, -20], [400, 120], [], active=False, children=[
            ui("Kills", [0.5, 0.5], [0, 20], [400, 40], [label("0", 30, [1, 1, 1, 1])]),
            ui("Coins", [0.5, 0.5], [0, -20], [400, 40], [label("$0", 30, [1, 0.85, 0.3, 1])])]),
        {"name": "Winner", "components": [{"type": "winnercam", "fields": {
            "levelcompleatepenal": "Canvas/LevelComplete/Summary",
            "winnerpenal": "Canvas/LevelComplete/WinnerView",
            "Crosshair": "Canvas/UIconvas/Crosshair", "uploading": "Canvas/UIconvas/uploading",
            "delay": 2, "levelwin_coins": "Canvas/LevelComplete/Summary/Coins",
            "enimies_killed": "Canvas/LevelComplete/Summary/Kills"}}]},
    ]

    # The eight objectives.
    for level in range(1, 9):
        holder = find(objs, "Levels/Level%d/Objective%d" % (level, level))
        task, rest = objective(level)
        first = holder["children"][0]
        first.pop("position", None)
        # The objective's waypoint indicator moves to the first place the player
        # must reach: the first marker of the task.
        keep = [c for c in first.get("components", []) if c.get("type") == "pointindicator"]
        first["components"] = []
        first["active"] = False
        first["children"] = task
        target = next(e for e in task if "tag" in e)
        target.setdefault("components", []).extend(keep)
        holder["children"] = [first] + rest

    # A fly-over opens level 1.
    level1 = find(objs, "Levels/Level1")
    level1["children"].append({"name": "FlyOver", "components": [{"type": "flycamera", "fields": {
        "camera1": "Levels/Level1/FlyOver/FlyCamera", "convasbutton": "Canvas/GP_Buttons",
        "Crosshair": "Canvas/UIconvas/Crosshair", "extraobj": "Levels/Level1/FlyOver/Briefing",
        "delay": 0.5, "delay2": 4}}], "children": [
        {"name": "FlyCamera", "active": False, "position": [-20, 14, -28], "rotation": [30, 35, 0],
         "components": [{"type": "Camera", "fields": {"field_of_view": 60, "depth": 1}},
                        {"type": "Movement", "fields": {"movementVector": [8, 0, 4]}}]},
        {"name": "Briefing", "active": False, "components": [
            {"type": "Canvas", "fields": {"sort_order": 1}}, {"type": "RectTransform"}],
         "children": [ui("Text", [0.5, 1], [0, -135], [700, 40],
                         [label("Clear the area, then blow up the target", 26, [1, 1, 1, 1])])]},
    ]})
    return scene
