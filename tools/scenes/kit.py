"""The shooter kit in the gameplay scene: the player's input, body, weapons and
view model, the HUD pieces the kit and its seam drive (ammo, health, damage
flash, hit marker, autofire toggle, the fade and the kit's menu), the kill
camera, a navigation surface on every map and the wiring of every soldier's
death to its mission controller.
"""
from objectives import find, ui, label, image

PLAYER = "Player"
CAMERA = "Player/PlayerCamera"
RIFLE = CAMERA + "/M4NEW"
KNIFE = CAMERA + "/Knife"
CROSSHAIR = "Canvas/UIconvas/Crosshair"
ENEMYCAM = "KillCamera"


def box(name, pos, scale, color, rotation=None, active=True):
    e = {"name": name}
    if not active:
        e["active"] = False
    e["position"] = pos
    if rotation:
        e["rotation"] = rotation
    e["scale"] = scale
    e["components"] = [{"type": "MeshRenderer", "fields": {"shape": "Box", "color": color}}]
    return e


GUNMETAL = [0.16, 0.17, 0.19, 1]
GRIP = [0.26, 0.22, 0.17, 1]


def rifle():
    """The rifle's view model: a receiver, barrel, magazine, stock and sight in
    front of the camera, low on the right; the muzzle and its flash at the tip."""
    return {"name": "M4NEW", "position": [0.16, -0.17, 0.5], "components": [
        {"type": "Weapon", "fields": {
            "input": PLAYER, "eye": CAMERA, "muzzle_flash": RIFLE + "/Flash",
            "hit_marker": "Canvas/UIconvas/HitMarker",
            "muzzle": RIFLE + "/Muzzle", "magazine": 30, "spare": 90}}],
        "children": [
            box("Receiver", [0, 0, 0], [0.05, 0.07, 0.26], GUNMETAL),
            box("Barrel", [0, 0.012, 0.24], [0.022, 0.022, 0.26], GUNMETAL),
            box("Handguard", [0, 0.005, 0.16], [0.045, 0.05, 0.14], GRIP),
            box("Magazine", [0, -0.075, 0.05], [0.035, 0.1, 0.055], GUNMETAL, rotation=[12, 0, 0]),
            box("Grip", [0, -0.065, -0.07], [0.03, 0.08, 0.04], GRIP, rotation=[-15, 0, 0]),
            box("Sight", [0, 0.05, 0.02], [0.02, 0.03, 0.06], GUNMETAL),
            {"name": "Muzzle", "position": [0, 0.012, 0.38]},
            {"name": "Flash", "active": False, "position": [0, 0.012, 0.41],
             "scale": [0.07, 0.07, 0.11], "components": [
                 {"type": "MeshRenderer", "fields": {"shape": "Sphere", "color": [1, 0.8, 0.35, 0.85]}}]},
        ]}


def knife():
    return {"name": "Knife", "active": False, "position": [0.25, -0.22, 0.45],
            "rotation": [-20, -10, 0], "components": [
                {"type": "MeleeWeapon", "fields": {"input": PLAYER, "eye": CAMERA}}],
            "children": [
                box("Blade", [0, 0, 0.12], [0.012, 0.04, 0.2], [0.75, 0.77, 0.8, 1]),
                box("Handle", [0, 0, -0.03], [0.03, 0.045, 0.1], [0.12, 0.1, 0.08, 1]),
            ]}


def touch_button(name, kind, pos, size, text):
    return {"name": name, "components": [
        {"type": "RectTransform", "fields": {"anchor_min": [1, 0], "anchor_max": [1, 0],
                                             "anchored_position": pos, "size_delta": [size, size]}},
        {"type": "Image", "fields": {"color": [1, 1, 1, 0.25]}},
        {"type": "TouchButton", "fields": {"button": kind}}],
        "children": [{"name": "Text", "components": [
            {"type": "RectTransform", "fields": {"anchor_min": [0, 0], "anchor_max": [1, 1],
                                                 "size_delta": [0, 0]}},
            label(text, 20, [1, 1, 1, 1])]}]}


def autofire_toggle():
    """The autofire toggle's two faces: "On" shows while autofire is on and turns
    it off when pressed, "Off" the other way round."""
    path = "Canvas/GP_Buttons/AutoFire"

    def face(name, text, colour, op, active):
        return {"name": name, "active": active, "components": [
            {"type": "RectTransform", "fields": {"anchor_min": [0, 0], "anchor_max": [1, 1],
                                                 "size_delta": [0, 0]}},
            {"type": "Image", "fields": {"color": colour}},
            {"type": "Button", "fields": {"on_click": [
                {"target": path, "type": "PlayerPref", "operation": op}]}}],
            "children": [{"name": "Text", "components": [
                {"type": "RectTransform", "fields": {"anchor_min": [0, 0], "anchor_max": [1, 1],
                                                     "size_delta": [0, 0]}},
                label(text, 18, [1, 1, 1, 1])]}]}

    return {"name": "AutoFire", "components": [
        {"type": "RectTransform", "fields": {"anchor_min": [0, 1], "anchor_max": [0, 1],
                                             "anchored_position": [100, -160],
                                             "size_delta": [140, 50]}},
        {"type": "PlayerPref", "fields": {"toggleon": path + "/On", "toggleoff": path + "/Off"}}],
        "children": [face("On", "AUTO ON", [0.2, 0.55, 0.25, 0.8], "autofireoffbtn", True),
                     face("Off", "AUTO OFF", [0.45, 0.2, 0.2, 0.8], "autofireonbtn", False)]}


def hud():
    return [
        ui("Ammo", [0.5, 0], [180, 40], [300, 48], [
            label("Ammo : 30 / 90", 30, [1, 1, 1, 1]), {"type": "AmmoBullets", "fields": {
                "txt": "Canvas/UIconvas/Ammo"}}]),
        # The kit's own ammo label: it publishes its text for the label above.
        ui("KitAmmo", [0.5, 0], [180, 40], [300, 48], [
            {"type": "Label", "enabled": False, "fields": {"text": ""}},
            {"type": "AmmoLabel", "fields": {"weapon": RIFLE, "show_magazines": True}}]),
        ui("Health", [0.5, 0], [-180, 40], [240, 48], [label("HP 100", 30, [0.6, 1, 0.6, 1]),
                                                       {"type": "HealthLabel",
                                                        "fields": {"player": PLAYER}}]),
        # Four short ticks around the crosshair, shown for a moment when a shot hits.
        ui("HitMarker", [0.5, 0.5], [0, 0], [40, 40], [], active=False, children=[
            ui("Tick%d" % k, [0.5, 0.5], [x, y], [6, 6], [image([1, 0.95, 0.9, 1])])
            for k, (x, y) in enumerate([(-13, 13), (13, 13), (-13, -13), (13, -13)])]),
    ]


def kit_screen():
    """Under the game's interface: the damage flash and the fade to black cover the
    world, and the level-failed panel that halts the fade stays readable over it."""
    def cover(name, colour):
        return {"name": name, "components": [
            {"type": "RectTransform", "fields": {"anchor_min": [0, 0], "anchor_max": [1, 1],
                                                 "size_delta": [0, 0]}},
            {"type": "Image", "fields": {"color": colour, "raycast_target": False}}]}
    return {"name": "KitScreen", "components": [
        {"type": "Canvas", "fields": {"sort_order": -2}}, {"type": "RectTransform"}],
        "children": [cover("DamageFlash", [0.8, 0, 0, 0]), cover("Fade", [0, 0, 0, 0])]}


def kit_canvas():
    """Over everything else: the kit's menu."""
    menu = "KitCanvas/KitMenu"

    def menu_button(name, text, op, y):
        return {"name": name, "components": [
            {"type": "RectTransform", "fields": {"anchor_min": [0.5, 0.5], "anchor_max": [0.5, 0.5],
                                                 "anchored_position": [0, y],
                                                 "size_delta": [320, 76]}},
            {"type": "Image", "fields": {"color": [0.2, 0.45, 0.75, 1]}},
            {"type": "Button", "fields": {"on_click": [
                {"target": "KitCanvas", "type": "KitMenu", "operation": op}]}}],
            "children": [{"name": "Text", "components": [
                {"type": "RectTransform", "fields": {"anchor_min": [0, 0], "anchor_max": [1, 1],
                                                     "size_delta": [0, 0]}},
                label(text, 28, [1, 1, 1, 1])]}]}

    return {"name": "KitCanvas", "components": [
        {"type": "Canvas", "fields": {"sort_order": 5}}, {"type": "RectTransform"},
        {"type": "KitMenu", "fields": {"panel": menu, "player": PLAYER,
                                       "buttons": [menu + "/Resume", menu + "/Restart"]}}],
        "children": [
            {"name": "KitMenu", "active": False, "components": [
                {"type": "RectTransform", "fields": {"anchor_min": [0, 0], "anchor_max": [1, 1],
                                                     "size_delta": [0, 0]}},
                {"type": "Image", "fields": {"color": [0, 0, 0, 0.6]}},
                # Escape and the gamepad's B resume (the menu moves its own highlight).
                {"type": "MenuScreen", "fields": {"on_back": [
                    {"target": "KitCanvas", "type": "KitMenu", "operation": "resume"}]}}],
             "children": [
                 ui("Title", [0.5, 0.5], [0, 110], [500, 70], [label("Menu", 44, [1, 1, 1, 1])]),
                 menu_button("Resume", "Resume", "resume", 10),
                 menu_button("Restart", "Restart", "restart", -90)]},
        ]}


def kill_camera():
    """The kill camera: shown over the player's view for a moment after some kills."""
    return {"name": ENEMYCAM, "active": False, "position": [0, 3, -6], "rotation": [15, 0, 0],
            "components": [{"type": "Camera", "fields": {"field_of_view": 50, "depth": 2}}]}


def soldier_wiring(objs):
    """Every soldier of a level or map mode reports its death to that level's
    mission controller (the modes' wave templates too)."""
    holders = [("Levels/" + e["name"], e) for e in find(objs, "Levels")["children"]] + \
              [("Modes/" + e["name"], e) for e in find(objs, "Modes")["children"]]
    for path, level in holders:
        for child in level.get("children", []):
            for who in child.get("children", []):
                if "prefab" not in who:
                    continue
                enemy = who["prefab"].startswith("Enemy")
                op = "enemy_killed" if enemy else "friend_killed"
                comps = who.setdefault("components", [])
                comps.append({"type": "CharacterDamage", "fields": {
                    "onDie": [{"target": path, "type": "LevelHandler", "operation": op}],
                    "enemycam": ENEMYCAM, "crosshair": CROSSHAIR}})
                if not enemy:
                    comps.append({"type": "Soldier", "fields": {"follow": PLAYER}})


def apply(scene):
    objs = scene["objects"]
    player = find(objs, PLAYER)
    player["components"] = [{"type": "FpsInput", "fields": {
        "mainCamera": CAMERA, "range": 500, "onAutofireToggle": [
            {"target": "Canvas/GP_Buttons/AutoFire", "type": "PlayerPref",
             "operation": "autofiretoggle"}]}}] + \
        player["components"] + [{"type": "FpsPlayer", "fields": {
            "damage_flash": "KitScreen/DamageFlash", "fade": "KitScreen/Fade",
            "cursor_free_panels": ["Canvas/LevelComplete", "Canvas/LevelFailed",
                                   "Canvas/PauseDailoug"]}},
                                {"type": "WeaponSwitcher", "fields": {
            "input": PLAYER, "rifle": RIFLE, "knife": KNIFE}}]
    cam = find(objs, CAMERA)
    cam.setdefault("children", []).extend([rifle(), knife()])

    uic = find(objs, "Canvas/UIconvas")
    uic["children"] += hud()
    gp = find(objs, "Canvas/GP_Buttons")
    gp["children"] += [
        touch_button("Switch", "switch", (-470, 200), 90, "Switch"),
        touch_button("KnifeButton", "knife", (-470, 310), 90, "Knife"),
        touch_button("Menu", "menu", (-230, 600), 80, "Menu"),
        autofire_toggle(),
    ]
    objs.append(kit_screen())
    objs.append(kit_canvas())
    objs.append(kill_camera())

    for m in find(objs, "Maps")["children"] + [find(objs, "Levels/Level9/Yard")]:
        m.setdefault("components", []).append({"type": "NavSurface"})
    soldier_wiring(objs)
    return scene
