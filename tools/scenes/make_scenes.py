#!/usr/bin/env python3
"""Generates the game's shipped scene files and soldier prefabs.

The menu, the loading screens, the sample scene and the gameplay scene are laid out
here, so that the many similar parts of "GamePlay" (nine level objects, four maps,
four map modes) stay consistent. The output is plain indented JSON that can be read
and edited; regenerate after changing this script:

    python3 tools/scenes/make_scenes.py          # writes assets/scenes/ and assets/prefabs/
    python3 tools/scenes/make_scenes.py --check  # fails when a shipped file is out of date
"""
import argparse
import json
import os
import sys

import kit
import look
import objectives
import options_ui

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.normpath(os.path.join(HERE, "..", "..", "assets"))

# --- JSON output -------------------------------------------------------------

WIDTH = 100


def dumps(value, indent=0, used=0):
    """Indented JSON; a list or object that fits on its line stays on one line.

    `indent` is the indentation of the value's own lines, `used` how many characters
    come before the value on its first line.
    """
    flat = json.dumps(value, separators=(", ", ": "))
    if used + len(flat) <= WIDTH or not isinstance(value, (list, dict)) or not value:
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, list):
        items = [pad + dumps(v, indent + 2, indent + 2) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"
    items = []
    for k, v in value.items():
        head = pad + json.dumps(k) + ": "
        items.append(head + dumps(v, indent + 2, len(head)))
    return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"


def num(x):
    """Whole floats as ints, others rounded, so the files stay tidy."""
    if isinstance(x, float):
        r = round(x, 3)
        return int(r) if r == int(r) else r
    return x


def vec(*xs):
    return [num(x) for x in xs]


# --- scene building ----------------------------------------------------------

def obj(name, components=None, children=None, active=None, position=None, rotation=None,
        scale=None, tag=None, prefab=None):
    o = {}
    if prefab:
        o["prefab"] = prefab
    o["name"] = name
    if tag:
        o["tag"] = tag
    if active is not None:
        o["active"] = active
    if position is not None:
        o["position"] = vec(*position)
    if rotation is not None:
        o["rotation"] = vec(*rotation)
    if scale is not None:
        o["scale"] = vec(*scale) if isinstance(scale, (list, tuple)) else vec(scale, scale, scale)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def comp(type_name, **fields):
    c = {"type": type_name}
    if fields:
        c["fields"] = {k: v for k, v in fields.items()}
    return c


def call(target, type_name, operation, arg=None):
    c = {"target": target, "type": type_name, "operation": operation}
    if arg is not None:
        c["arg"] = arg
    return c


def mesh(shape, color):
    return comp("MeshRenderer", shape=shape, color=vec(*color))


def camera(name="Main Camera", position=(0, 1, -10), rotation=(0, 0, 0), background=None):
    fields = {"field_of_view": 60, "near": 0.1, "far": 500}
    if background:
        fields["background"] = vec(*background)
    return obj(name, tag="MainCamera", position=position, rotation=rotation,
               components=[comp("Camera", **fields)])


# Interface elements. Positions are pixels from the anchor point (1280 x 720 reference).

def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), anchor_max=None, pivot=None):
    fields = {"anchor_min": vec(*anchor), "anchor_max": vec(*(anchor_max or anchor))}
    if pivot:
        fields["pivot"] = vec(*pivot)
    fields["anchored_position"] = vec(*pos)
    fields["size_delta"] = vec(*size)
    return comp("RectTransform", **fields)


def full_rect():
    return comp("RectTransform", anchor_min=[0, 0], anchor_max=[1, 1], size_delta=[0, 0])


def image(color, raycast=True):
    c = comp("Image", color=vec(*color))
    if not raycast:
        c["fields"]["raycast_target"] = False
    return c


def label_comp(text, size=28, color=(1, 1, 1, 1), align="MiddleCenter"):
    return comp("Label", text=text, font_size=size, color=vec(*color), alignment=align)


def text(name, value, anchor=(0.5, 0.5), pos=(0, 0), size=(400, 60), font=28,
         color=(1, 1, 1, 1), align="MiddleCenter", extra=None, active=None):
    return obj(name, active=active,
               components=[rect(anchor, pos, size), label_comp(value, font, color, align)] +
               (extra or []))


def caption(value, font=28, color=(1, 1, 1, 1)):
    """A label filling its parent (the text of a button)."""
    return obj("Text", components=[full_rect(), label_comp(value, font, color)])


BUTTON = (0.2, 0.45, 0.75, 1)
BUTTON_DARK = (0.16, 0.2, 0.26, 1)


def button(name, value, on_click, anchor=(0.5, 0.5), pos=(0, 0), size=(260, 80), color=BUTTON,
           interactable=None, font=28, children=None, extra=None):
    fields = {"on_click": on_click}
    if interactable is not None:
        fields = {"interactable": interactable, "on_click": on_click}
    return obj(name,
               components=[rect(anchor, pos, size), image(color), comp("Button", **fields)] +
               (extra or []),
               children=[caption(value, font)] + (children or []))


def panel(name, color, children, active=None, extra=None):
    return obj(name, active=active, components=[full_rect(), image(color)] + (extra or []),
               children=children)


def group(name, children, active=None, extra=None):
    """A full-screen container without a picture of its own."""
    return obj(name, active=active, components=[full_rect()] + (extra or []), children=children)


def canvas(children, extra=None, sort_order=0):
    return obj("Canvas", components=[comp("Canvas", sort_order=sort_order),
                                     comp("RectTransform")] + (extra or []),
               children=children)


def scene(objects):
    return {"objects": objects}


# --- interface motion (tweens) -------------------------------------------------
#
# The interface animates on the unscaled clock: the pause dialog and the failed
# panel open with the time scale at 0, and the menu may follow a paused level.

UI_CLOCK = "UnscaledTime"
EASE_OUT = [[0, 0, 0, 2], [1, 1, 0, 0]]     # fast start, gentle stop, no overshoot
EASE_IN_OUT = [[0, 0, 0, 0], [1, 1, 0, 0]]  # smooth both ways (for ping-pong)


def tween(type_name, start, end, duration, enabled=True, flags=None, curve=None,
          update=UI_CLOCK, events=None, **fields):
    """A tween component; `start` and `end` are its from/to values."""
    c = {"type": type_name}
    if not enabled:
        c["enabled"] = False
    f = {}
    if flags:
        f["flags"] = flags
    f["update"] = update
    if curve:
        f["_animation"] = curve
    f["duration"] = num(duration)
    if events:
        f["events"] = events
    f.update(fields)
    f["from"] = start
    f["to"] = end
    c["fields"] = f
    return c


def appear(path, duration=0.3, slide=None):
    """Makes the panel at `path` fade in (and slide in from `slide`) each time it is activated.

    The tweens are off in the file and the TweenGroup restarts them from the start
    whenever the panel comes on; the fade's Enabled event starts the slide. The
    canvas group ends at alpha 1 and keeps blocking raycasts and taking input, so
    the panel's buttons work from the first frame.
    """
    events = None
    if slide:
        events = [{"when": "Enabled",
                   "onEvent": [call(path, "TweenRTPosition", "PlayForward", 0)]}]
    comps = [comp("CanvasGroup"),
             tween("TweenAlpha", 0, 1, duration, enabled=False, curve=EASE_OUT, events=events)]
    if slide:
        comps.append(tween("TweenRTPosition", vec(*slide), [0, 0], duration, enabled=False,
                           curve=EASE_OUT))
    comps.append(comp("TweenGroup", playAutomatically=True, tweens=[path]))
    return comps


def pulse(amount=1.08, period=0.6):
    """A button that breathes: its scale goes 1 -> amount -> 1 for as long as it is shown."""
    return [tween("TweenScale", [1, 1, 1], vec(amount, amount, 1), period / 2,
                  flags="LoopPingPong", curve=EASE_IN_OUT)]


# --- the maps, levels and modes of the gameplay scene -------------------------

MAPS = ["dust1map", "dust2map", "kvitalymap", "kvofficemap"]
MAP_TITLES = {"dust1map": "Dust 1", "dust2map": "Dust 2", "kvitalymap": "Kvitaly",
              "kvofficemap": "Kvoffice"}
MODES = ["dust1mode", "dust2mode", "kvitalymode", "kvofficemode"]
MODE_BUTTONS = ["dust1", "dust2", "kvitaly", "kvoffice"]

# Enemy packs per level (two enemies each); the later levels are larger.
PACKS = {1: 2, 2: 2, 3: 3, 4: 3, 5: 3, 6: 4, 7: 4, 8: 4, 9: 2}
HALF = 30  # the maps are 60 x 60 with walls around

ENEMIES = ["Enemy_Rifleman", "Enemy_Gunner", "Enemy_Scout"]
FRIENDS = ["Friend_Rifleman", "Friend_Gunner", "Friend_Medic"]


def solid(name, shape, color, position, scale, rotation=None):
    """A piece of map geometry with a matching collider."""
    if shape == "Sphere":
        collider = comp("SphereCollider", radius=0.5)
    elif shape == "Cylinder":
        collider = comp("BoxCollider", size=[1, 2, 1])
    else:
        collider = comp("BoxCollider", size=[1, 1, 1])
    return obj(name, position=position, rotation=rotation, scale=scale,
               components=[mesh(shape, color), collider])


def floor(color):
    return obj("Floor", scale=(HALF / 5, 1, HALF / 5),
               components=[mesh("Plane", color),
                           comp("BoxCollider", size=[10, 0.2, 10], centre=[0, -0.1, 0])])


def walls(color, height=4):
    h = height / 2
    return obj("Walls", children=[
        solid("North", "Box", color, (0, h, HALF), (2 * HALF + 1, height, 1)),
        solid("South", "Box", color, (0, h, -HALF), (2 * HALF + 1, height, 1)),
        solid("East", "Box", color, (HALF, h, 0), (1, height, 2 * HALF + 1)),
        solid("West", "Box", color, (-HALF, h, 0), (1, height, 2 * HALF + 1)),
    ])


def crate(name, color, x, z, size=1.5, stack=0):
    return solid(name, "Box", color, (x, size / 2 + stack * size, z), size)


def dust1map():
    sand, stone, wood = (0.78, 0.68, 0.48, 1), (0.86, 0.76, 0.56, 1), (0.55, 0.38, 0.2, 1)
    cover = [
        solid("MidWall", "Box", stone, (0, 1.5, 0), (14, 3, 1)),
        crate("CrateA", wood, -10, -8), crate("CrateB", wood, -8.5, -8),
        crate("CrateC", wood, -9.25, -8, stack=1),
        crate("CrateD", wood, 10, 8), crate("CrateE", wood, 11.5, 8),
        crate("CrateF", wood, -12, 6), crate("CrateG", wood, 12, -6),
    ]
    return floor(sand), walls(stone), obj("Cover", children=cover)


def dust2map():
    sand, wall, wood = (0.7, 0.56, 0.38, 1), (0.8, 0.55, 0.35, 1), (0.45, 0.32, 0.18, 1)
    cover = [
        solid("ArchLeft", "Box", wall, (-3, 2, 0), (1.5, 4, 1.5)),
        solid("ArchRight", "Box", wall, (3, 2, 0), (1.5, 4, 1.5)),
        solid("ArchTop", "Box", wall, (0, 4.5, 0), (7.5, 1, 1.5)),
        solid("LongA", "Box", wall, (-12, 1.5, -4), (1, 3, 12)),
        solid("LongB", "Box", wall, (12, 1.5, 4), (1, 3, 12)),
        crate("CrateA", wood, -6, 8), crate("CrateB", wood, 6, -8),
        crate("CrateC", wood, 6, -6.5),
    ]
    return floor(sand), walls(wall, 5), obj("Cover", children=cover)


def kvitalymap():
    cobble, terracotta = (0.55, 0.53, 0.5, 1), (0.72, 0.38, 0.26, 1)
    cover = [
        solid("Fountain", "Cylinder", (0.75, 0.74, 0.7, 1), (0, 0.5, 0), (5, 0.5, 5)),
        solid("FountainTop", "Sphere", (0.3, 0.55, 0.8, 1), (0, 1.5, 0), 1.5),
        solid("HouseWest", "Box", (0.85, 0.7, 0.4, 1), (-13, 2.5, 0), (6, 5, 10)),
        solid("HouseEast", "Box", (0.8, 0.55, 0.45, 1), (13, 2.5, 0), (6, 5, 10)),
        solid("StallA", "Box", (0.25, 0.5, 0.3, 1), (-5, 0.5, -9), (3, 1, 1.5)),
        solid("StallB", "Box", (0.25, 0.5, 0.3, 1), (5, 0.5, 9), (3, 1, 1.5)),
    ]
    return floor(cobble), walls(terracotta, 6), obj("Cover", children=cover)


def kvofficemap():
    carpet, white, desk = (0.32, 0.36, 0.44, 1), (0.9, 0.9, 0.88, 1), (0.45, 0.42, 0.38, 1)
    cover = [solid("Desk%d" % (k + 1), "Box", desk, (x, 0.4, z), (3, 0.8, 1.5))
             for k, (x, z) in enumerate([(-8, -6), (-8, 6), (8, -6), (8, 6)])]
    cover += [
        solid("PillarWest", "Cylinder", (0.6, 0.6, 0.62, 1), (-4, 2, 0), (1, 2, 1)),
        solid("PillarEast", "Cylinder", (0.6, 0.6, 0.62, 1), (4, 2, 0), (1, 2, 1)),
        solid("Partition", "Box", (0.6, 0.8, 0.9, 1), (0, 1.2, -12), (10, 2.4, 0.2)),
        solid("Partition2", "Box", (0.6, 0.8, 0.9, 1), (0, 1.2, 12), (10, 2.4, 0.2)),
    ]
    return floor(carpet), walls(white, 3), obj("Cover", children=cover)


MAP_BUILDERS = {"dust1map": dust1map, "dust2map": dust2map, "kvitalymap": kvitalymap,
                "kvofficemap": kvofficemap}


def soldier(name, prefab, x, z, facing, components=None):
    return obj(name, prefab=prefab, position=(x, 0, z), rotation=(0, facing, 0),
               components=components)


# The direction indicator templates, in the order of their kinds (the kind's value
# is its template's index in the register).
INDICATOR_KINDS = ["Target", "Damage", "Waypoint", "HideWaypoint", "Target2D", "Damage2D",
                   "Point"]


def indicator_layer():
    """The register that makes the on-screen direction indicators, on an interface layer.

    The register keeps its root across scene loads, so it has a canvas of its own:
    under the game's "Canvas" it would carry the whole interface into the next scene.
    The layer draws under the game's canvas, so the panels cover the indicators.
    """
    register = obj("DirectionRegister", components=[
        full_rect(), comp("CanvasRenderer"),
        comp("DirectionRegister", _playerCamera="Player/PlayerCamera", _player="Player",
             directionIndicators=[{"prefab": "DirectionIndicator_" + kind}
                                  for kind in INDICATOR_KINDS]),
    ])
    return obj("IndicatorCanvas", components=[comp("Canvas", sort_order=-1),
                                              comp("RectTransform")],
               children=[register])


def spread(count, lo, hi):
    if count == 1:
        return [(lo + hi) / 2]
    return [lo + (hi - lo) * k / (count - 1) for k in range(count)]


LABELS = {"eneTxt": "Canvas/UIconvas/Enemies/eneTxt",
          "killedTxt": "Canvas/UIconvas/Killed/killedTxt"}


def level(n):
    """Level n: its mission controller, spawn point, squad, enemy packs and objective holder.

    Levels 1 to 4 start on the south side of their map and fight north; levels 5 to 8
    start on the north side. Level 9 is a small yard of its own, without a map.
    """
    path = "Levels/Level%d" % n
    packs = PACKS[n]
    side = 1 if n <= 4 or n == 9 else -1          # +1: the enemies are to the north
    reach = HALF - 6 if n != 9 else 10
    player_facing = 0 if side > 0 else 180
    enemy_facing = 180 - player_facing
    children = [obj("PlayerSpawn", position=(0, 0, -side * reach), rotation=(0, player_facing, 0))]
    # The squad stands beside the player, two to each side, not in front of the camera.
    friends = [soldier("Friend%d" % (k + 1), FRIENDS[k % 3], x, -side * (reach - 1), player_facing)
               for k, x in enumerate((-7.5, -4.5, 4.5, 7.5))]
    children.append(obj("Friends", children=friends))
    width = 18 if n != 9 else 6
    pack_paths = []
    for j, x in enumerate(spread(packs, -width, width)):
        depth = (reach - 6) + 3 * (j % 2)
        # Each enemy shows the player where the fire comes from when its pack comes on.
        fire = [comp("demageindicator")]
        enemies = [soldier("Enemy%d" % (2 * j + 1), ENEMIES[(j + n) % 3], x - 1.5, side * depth,
                           enemy_facing, fire),
                   soldier("Enemy%d" % (2 * j + 2), ENEMIES[(j + n + 1) % 3], x + 1.5,
                           side * (depth + 2), enemy_facing, fire)]
        children.append(obj("Pack%d" % j, active=(j == 0), children=enemies))
        pack_paths.append("%s/Pack%d" % (path, j))
    if n <= 8:
        marker = obj("ObjectiveMarker", active=False,
                     position=((-12 if n % 2 else 12), 0, side * (reach - 1)),
                     components=[mesh("Cylinder", (1, 0.85, 0.2, 1)),
                                 comp("SphereCollider", radius=1.5, is_trigger=True),
                                 comp("pointindicator")])
        children.append(obj("Objective%d" % n, children=[marker]))
    else:
        yard = obj("Yard", children=[
            obj("Floor", scale=(2.4, 1, 2.4),
                components=[mesh("Plane", (0.4, 0.45, 0.35, 1)),
                            comp("BoxCollider", size=[10, 0.2, 10], centre=[0, -0.1, 0])]),
            crate("CrateA", (0.5, 0.4, 0.3, 1), -3, 0), crate("CrateB", (0.5, 0.4, 0.3, 1), 3, 2),
        ])
        children.insert(0, yard)
    handler = comp("LevelHandler",
                   PlayerSpawnPosition=path + "/PlayerSpawn", Player="Player",
                   friendlist=path + "/Friends", eneTxt=LABELS["eneTxt"],
                   killedTxt=LABELS["killedTxt"], totalEnemies=2 * packs, totalFriends=4,
                   EnemiesPack=pack_paths)
    return obj("Level%d" % n, active=False, components=[handler], children=children)


def mode(k):
    """Map mode k (1..4): endless waves on map k, with its own mission controller."""
    name = MODES[k]
    path = "Modes/" + name
    children = [
        obj("PlayerSpawn", position=(0, 0, -24)),
        obj("Squad", children=[soldier("Friend%d" % (j + 1), FRIENDS[j], x, -25, 0)
                               for j, x in enumerate((-6, -3.5, 4.5))]),
        obj("StartingEnemies", children=[soldier("Enemy%d" % (j + 1), ENEMIES[j % 3], x, 20, 180)
                                         for j, x in enumerate(spread(4, -15, 15))]),
        obj("EnemySpawns", children=[obj("Spawn%d" % (j + 1), position=(x, 0, 24),
                                         rotation=(0, 180, 0))
                                     for j, x in enumerate(spread(3, -12, 12))]),
        obj("FriendSpawns", children=[obj("Spawn%d" % (j + 1), position=(x, 0, -20))
                                      for j, x in enumerate(spread(3, -6, 6))]),
        # The soldiers each wave copies (their deaths reach this mode's controller).
        obj("Templates", active=False,
            children=[soldier(ENEMIES[j], ENEMIES[j], 0, 0, 180) for j in range(3)] +
                     [soldier(FRIENDS[j], FRIENDS[j], 0, 0, 0) for j in range(3)]),
    ]
    handler = comp(
        "LevelHandler",
        PlayerSpawnPosition=path + "/PlayerSpawn", Player="Player", friendlist=path + "/Squad",
        eneTxt=LABELS["eneTxt"], killedTxt=LABELS["killedTxt"], totalEnemies=4, totalFriends=3,
        Enemies=["%s/EnemySpawns/Spawn%d" % (path, j + 1) for j in range(3)],
        Friends=["%s/FriendSpawns/Spawn%d" % (path, j + 1) for j in range(3)],
        multienemie1=path + "/Templates/" + ENEMIES[0],
        multienemie2=path + "/Templates/" + ENEMIES[1],
        multienemie3=path + "/Templates/" + ENEMIES[2],
        multifriends1=path + "/Templates/" + FRIENDS[0],
        multifriends2=path + "/Templates/" + FRIENDS[1],
        multifriends3=path + "/Templates/" + FRIENDS[2],
        EnemiesPack=[path + "/StartingEnemies"])
    return obj(name, active=False, components=[handler], children=children)


# --- soldier prefabs -----------------------------------------------------------

def soldier_prefab(name, tag, side, role, uniform, vest, skin, gun, voice, build=1.0):
    """A soldier: an articulated figure (the kit poses its parts about the hips and
    shoulders), a body and a head collider tagged "Flesh", the kit's damage, AI and
    figure components. Feet at the origin, facing +z."""
    b = build
    flesh = "Flesh"

    def part(part_name, shape, color, pos, scale, extra=None, tag_name=None, children=None):
        comps = [mesh(shape, color)] + (extra or [])
        return obj(part_name, tag=tag_name, position=pos, scale=scale, components=comps,
                   children=children)

    fields = {"side": side, "hit_points": 100, "slowmotion_chance": 0.5 if side == "Enemy" else 0,
              "slowmotion_time": 1.2, "voice": voice, "remove_after": 8}
    soldier_fields = {"role": role, "muzzle": "Weapon/Muzzle"}
    return obj(name, tag=tag,
               components=[comp("CharacterDamage", **fields), comp("Soldier", **soldier_fields),
                           comp("SoldierFigure")],
               children=[
                   obj("Hitbox", tag=flesh, components=[
                       comp("CapsuleCollider", centre=[0, 0.9, 0], radius=num(0.35 * b), height=1.8)]),
                   part("Head", "Sphere", skin, (0, 1.68, 0), 0.28, tag_name=flesh,
                        extra=[comp("SphereCollider", radius=0.5)],
                        children=[obj("Helmet", position=(0, 0.22, 0), scale=(1.08, 0.55, 1.08),
                                      components=[mesh("Sphere", vest)])]),
                   part("Body", "Box", uniform, (0, 0.95, 0), vec(0.36 * b, 0.2, 0.22 * b)),
                   part("Torso", "Box", vest, (0, 1.25, 0), vec(0.42 * b, 0.55, 0.25 * b)),
                   part("ArmL", "Box", uniform, (-0.29 * b, 1.2, 0), (0.12, 0.55, 0.12)),
                   part("ArmR", "Box", uniform, (0.29 * b, 1.2, 0), (0.12, 0.55, 0.12)),
                   part("LegL", "Box", uniform, (-0.11 * b, 0.45, 0), (0.15, 0.9, 0.15)),
                   part("LegR", "Box", uniform, (0.11 * b, 0.45, 0), (0.15, 0.9, 0.15)),
                   part("Weapon", "Box", gun, (0.2 * b, 1.35, 0.35), (0.07, 0.09, 0.75),
                        children=[obj("Muzzle", position=(0, 0, 0.5))]),
               ])


SKIN = (0.78, 0.6, 0.48, 1)
GUN = (0.12, 0.12, 0.13, 1)


PREFABS = {
    "Enemy_Rifleman": soldier_prefab("Enemy_Rifleman", "Enemy", "Enemy", "Rifleman",
                                     (0.55, 0.42, 0.3, 1), (0.45, 0.2, 0.15, 1), SKIN, GUN,
                                     "voice_enemy"),
    "Enemy_Gunner": soldier_prefab("Enemy_Gunner", "Enemy", "Enemy", "Gunner",
                                   (0.42, 0.32, 0.24, 1), (0.5, 0.12, 0.1, 1), SKIN, GUN,
                                   "voice_enemy", build=1.15),
    "Enemy_Scout": soldier_prefab("Enemy_Scout", "Enemy", "Enemy", "Scout",
                                  (0.62, 0.5, 0.36, 1), (0.6, 0.28, 0.12, 1), SKIN, GUN,
                                  "voice_enemy", build=0.9),
    "Friend_Rifleman": soldier_prefab("Friend_Rifleman", "Friend", "Friendly", "Rifleman",
                                      (0.22, 0.3, 0.42, 1), (0.12, 0.22, 0.5, 1), SKIN, GUN,
                                      "voice_friend"),
    "Friend_Gunner": soldier_prefab("Friend_Gunner", "Friend", "Friendly", "Gunner",
                                    (0.18, 0.25, 0.36, 1), (0.1, 0.18, 0.42, 1), SKIN, GUN,
                                    "voice_friend", build=1.15),
    "Friend_Medic": soldier_prefab("Friend_Medic", "Friend", "Friendly", "Scout",
                                   (0.25, 0.36, 0.3, 1), (0.85, 0.85, 0.85, 1), SKIN, GUN,
                                   "voice_friend", build=0.9),
}


# --- the scenes ----------------------------------------------------------------

def splash():
    menu = "Menu"

    def level_button(n, x):
        title = MAP_TITLES[MAPS[(n - 1) % 4]]
        return button("Level%d" % n, "Level %d" % n, [call(menu, "Main_Menu", "playLevel", n)],
                      pos=(x, 0), size=(260, 180), interactable=False, font=36,
                      children=[text("Map", title, anchor=(0.5, 0), pos=(0, 30), size=(240, 40),
                                     font=22, color=(0.85, 0.9, 1, 1))])

    def screen(path):
        return lambda op: call(path, "MenuScreen", op)

    forces, options = screen("Canvas/teammenu"), screen("Canvas/Options")

    def level_menu(name, heading, first):
        xs = spread(4, -450, 450)
        here = screen("Canvas/" + name)
        back = [here("hide"), forces("show")]
        items = ["Canvas/%s/Level%d" % (name, first + k) for k in range(4)] + \
                ["Canvas/%s/Back" % name]
        return group(name, active=False,
                     extra=appear("Canvas/" + name, 0.35, slide=(240, 0)) +
                     [options_ui.menu_screen(items, back)],
                     children=[
            text("Title", heading, anchor=(0.5, 1), pos=(0, -90), size=(900, 80), font=48),
            text("Hint", "Choose a mission", anchor=(0.5, 1), pos=(0, -160), size=(900, 40),
                 font=24, color=(0.75, 0.8, 0.9, 1)),
        ] + [level_button(first + k, x) for k, x in enumerate(xs)] + [
            button("Back", "Back", back, anchor=(0.5, 0), pos=(0, 200), size=(240, 70),
                   color=BUTTON_DARK),
        ])

    mode_buttons = [button(MODE_BUTTONS[k], MAP_TITLES[MAPS[k]],
                           [call(menu, "Main_Menu", "playMapMode", k + 1)], pos=(x, -40),
                           size=(240, 70), color=(0.55, 0.35, 0.15, 1))
                    for k, x in enumerate(spread(4, -390, 390))]
    teammenu = group("teammenu", active=False,
                     extra=appear("Canvas/teammenu", 0.35, slide=(0, -40)), children=[
        text("Title", "Choose your force", anchor=(0.5, 1), pos=(0, -90), size=(900, 80),
             font=48),
        button("CTForces", "CT Forces", [call(menu, "Main_Menu", "ctforces")], pos=(-220, 60),
               size=(360, 200), color=(0.18, 0.35, 0.7, 1), font=40),
        button("TForces", "T Forces", [call(menu, "Main_Menu", "tforces")], pos=(220, 60),
               size=(360, 200), color=(0.65, 0.3, 0.15, 1), font=40),
        obj("MapModes", components=[rect(pos=(0, -220), size=(1100, 160))], children=[
            text("Title", "Map modes: endless waves", anchor=(0.5, 1), pos=(0, -10),
                 size=(800, 40), font=26, color=(1, 0.85, 0.5, 1)),
        ] + mode_buttons),
        button("Store", "Store", [call(menu, "Main_Menu", "ads")], anchor=(1, 1),
               pos=(-110, -50), size=(180, 64), color=(0.2, 0.6, 0.3, 1)),
        button("MusicToggle", "Music", [call(menu, "SoundControl", "toggle_music_mute")],
               anchor=(0, 1), pos=(100, -50), size=(160, 64), color=BUTTON_DARK, font=24,
               extra=[comp("MuteState", music=True, prefix="Music",
                           label="Canvas/teammenu/MusicToggle/Text")]),
        button("SoundToggle", "Sound", [call(menu, "SoundControl", "toggle_sound_mute")],
               anchor=(0, 1), pos=(280, -50), size=(160, 64), color=BUTTON_DARK, font=24,
               extra=[comp("MuteState", music=False, prefix="Sound",
                           label="Canvas/teammenu/SoundToggle/Text")]),
        button("Options", "Options", [options("show"), forces("hide")], anchor=(1, 1),
               pos=(-310, -50), size=(180, 64), color=BUTTON_DARK),
        button("Quit", "Quit", [forces("quit")], anchor=(0, 1), pos=(100, -130),
               size=(160, 56), color=(0.55, 0.18, 0.16, 1), font=24),
    ])
    teammenu["components"].append(options_ui.menu_screen(
        ["Canvas/teammenu/" + n for n in ["CTForces", "TForces", "MapModes/dust1",
                                          "MapModes/dust2", "MapModes/kvitaly",
                                          "MapModes/kvoffice", "Options", "Quit", "Store",
                                          "MusicToggle", "SoundToggle"]]))
    loading = panel("LoadingImage", (0.05, 0.06, 0.08, 1), children=[
        text("Title", "FIRE TEAM", pos=(0, 60), size=(900, 140), font=96,
             color=(0.95, 0.75, 0.3, 1)),
        text("Hint", "Loading...", anchor=(0.5, 0), pos=(0, 80), size=(600, 50), font=30,
             color=(0.8, 0.8, 0.8, 1)),
    ])
    levels = ["Canvas/mainmenu/Level%d" % n for n in range(1, 5)] + \
             ["Canvas/mainmenu2/Level%d" % n for n in range(5, 9)]
    return scene([
        camera(background=(0.05, 0.06, 0.08, 1)),
        obj(menu, components=[
            comp("Main_Menu", LoadingImage="Canvas/LoadingImage", mainmenu="Canvas/mainmenu",
                 mainmenu2="Canvas/mainmenu2", teammenu="Canvas/teammenu", levels=levels,
                 storeAddress="https://fireteam.example/store"),
            comp("SoundControl"),
            comp("SceneMusic", clip="music"),
        ]),
        canvas([
            obj("Background", components=[full_rect(), image((0.1, 0.13, 0.18, 1), False)]),
            teammenu,
            level_menu("mainmenu", "CT Forces", 1),
            level_menu("mainmenu2", "T Forces", 5),
            options_ui.options_panel("Canvas", [options("hide"), forces("show")], menu),
            loading,
        ]),
    ])


def progress_bar():
    return obj("ProgressBar", components=[
        rect(pos=(0, -140), size=(800, 28)), image((0.15, 0.16, 0.2, 1), False),
        comp("Slider", min_value=0, max_value=100, value=0, interactable=False,
             fill_rect="Canvas/ProgressBar/Fill"),
        comp("ProgressBar"),
    ], children=[
        obj("Fill", components=[comp("RectTransform", anchor_min=[0, 0], anchor_max=[0, 1],
                                     size_delta=[0, 0]),
                                image((0.95, 0.6, 0.15, 1), False)]),
    ])


def loading_screen(held):
    children = [
        obj("Background", components=[full_rect(), image((0.05, 0.06, 0.08, 1), False)]),
        text("Title", "Loading", pos=(0, 60), size=(900, 100), font=64,
             color=(0.95, 0.75, 0.3, 1)),
        text("Tip", "Every enemy down earns 50 coins, every fallen friend 5.", pos=(0, -60),
             size=(1000, 40), font=24, color=(0.75, 0.8, 0.9, 1)),
        progress_bar(),
    ]
    if held:
        children.append(text("PressToContinue", "Press any key to continue",
                             anchor=(0.5, 0), pos=(0, 90), size=(800, 50), font=32,
                             extra=[comp("PressAnyKeyToContinue")]))
    return scene([camera(background=(0.05, 0.06, 0.08, 1)),
                  canvas(children, extra=[comp("bannerload")])])


def big_scene():
    loaders = "Loaders"
    shapes = [("Box", (0.8, 0.3, 0.2, 1), -6), ("Sphere", (0.2, 0.6, 0.9, 1), -2),
              ("Cylinder", (0.3, 0.8, 0.4, 1), 2), ("Capsule", (0.9, 0.8, 0.2, 1), 6)]
    things = [obj(shape, position=(x, 1, 4), scale=1.5, components=[mesh(shape, color)])
              for shape, color, x in shapes]
    return scene([
        camera(position=(0, 5, -12), rotation=(15, 0, 0)),
        obj("Ground", components=[mesh("Plane", (0.35, 0.42, 0.3, 1)),
                                  comp("BoxCollider", size=[10, 0.2, 10], centre=[0, -0.1, 0])],
            scale=(3, 1, 3)),
        obj("Props", children=things),
        obj(loaders, components=[comp("Example")]),
        canvas([
            text("Title", "BigScene: sample loaders", anchor=(0.5, 1), pos=(0, -60),
                 size=(900, 60), font=40),
            button("Load", "Load", [call(loaders, "Example", "Loadlevel")], anchor=(0.5, 0),
                   pos=(-220, 120), size=(380, 80)),
            button("LoadHeld", "Load, press to continue",
                   [call(loaders, "Example", "Loadlevel2")], anchor=(0.5, 0), pos=(220, 120),
                   size=(380, 80), font=24),
        ], extra=[comp("bannerbottom2")]),
    ])


def gameplay():
    ui = "GameManager"

    def ui_call(op):
        return [call(ui, "UI_Custom", op)]

    def counter(name, caption_text, field, x):
        return obj(name, components=[rect((0.5, 1), (x, -90), (170, 56)),
                                     image((0, 0, 0, 0.45), False)],
                   children=[text("Caption", caption_text, anchor=(0, 0.5), pos=(50, 0),
                                  size=(90, 40), font=20, color=(0.8, 0.85, 0.9, 1)),
                             text(field, "0", anchor=(1, 0.5), pos=(-40, 0), size=(70, 40),
                                  font=30)])

    uiconvas = group("UIconvas", extra=[comp("bannertop")], children=[
        obj("Coins", components=[rect((0, 1), (130, -90), (200, 56)),
                                 image((0, 0, 0, 0.45), False)],
            children=[obj("Icon", components=[rect((0, 0.5), (32, 0), (36, 36)),
                                              image((1, 0.8, 0.2, 1), False)]),
                      text("cointxt", "0", anchor=(0, 0.5), pos=(120, 0), size=(120, 40),
                           font=30, color=(1, 0.85, 0.3, 1))]),
        counter("Enemies", "Enemies", "eneTxt", -100),
        counter("Killed", "Killed", "killedTxt", 100),
        obj("reloadingbox", active=False,
            components=[rect(pos=(0, -140), size=(260, 56)), image((0, 0, 0, 0.6), False)] +
            appear("Canvas/UIconvas/reloadingbox", 0.2),
            children=[caption("Reloading...", 28),
                      obj("Spinner", components=[
                          rect((0, 0.5), (30, 0), (26, 26)), image((1, 0.7, 0.2, 1), False),
                          tween("TweenRotation", [0, 0, 0], [0, 0, -360], 0.8, flags="Loop",
                                update="Frame")])]),
    ])

    def touch_button(name, kind, pos, size):
        return obj(name, components=[rect((1, 0), pos, (size, size)),
                                     image((1, 1, 1, 0.25)), comp("TouchButton", button=kind)],
                   children=[caption(name, 22)])

    gp_buttons = group("GP_Buttons", children=[
        obj("LookPad", components=[comp("RectTransform", anchor_min=[0.5, 0], anchor_max=[1, 1],
                                        size_delta=[0, 0]),
                                   image((1, 1, 1, 0)), comp("TouchLookPad", sensitivity=0.2)]),
        obj("MoveStick", components=[rect((0, 0), (190, 190), (240, 240)),
                                     image((1, 1, 1, 0.2)),
                                     comp("TouchStick", dead_zone=0.1,
                                          knob="Canvas/GP_Buttons/MoveStick/Knob")],
            children=[obj("Knob", components=[rect(size=(100, 100)),
                                              image((1, 1, 1, 0.45), False)])]),
        touch_button("Fire", "fire", (-170, 200), 160),
        touch_button("Reload", "reload", (-350, 110), 100),
        touch_button("Jump", "jump", (-110, 400), 100),
        touch_button("Crouch", "crouch", (-290, 330), 100),
        button("Pause", "II", ui_call("pauseGameplay"), anchor=(1, 1), pos=(-70, -110),
               size=(90, 90), color=BUTTON_DARK, font=36),
    ])

    backdrop = (0, 0, 0, 0.6)

    def window(height):
        return obj("Window", components=[rect(size=(620, height)),
                                         image((0.12, 0.15, 0.2, 0.95), False)])

    def items(path, names):
        return options_ui.menu_screen([path + "/" + n for n in names])

    open_options = [call("Canvas/Options", "MenuScreen", "show")]
    pause = panel("PauseDailoug", backdrop, active=False,
                  extra=appear("Canvas/PauseDailoug", 0.25) + [options_ui.menu_screen(
                      ["Canvas/PauseDailoug/" + n for n in ["Resume", "Options", "Home"]],
                      ui_call("resume"))], children=[
        window(440),
        text("Title", "Paused", pos=(0, 150), size=(500, 70), font=48),
        button("Resume", "Resume", ui_call("resume"), pos=(0, 50), size=(320, 80),
               extra=pulse(1.05)),
        button("Options", "Options", open_options, pos=(0, -45), size=(320, 70),
               color=BUTTON_DARK),
        button("Home", "Home", ui_call("home"), pos=(0, -140), size=(320, 70), color=BUTTON_DARK),
    ])
    complete = panel("LevelComplete", backdrop, active=False,
                     extra=[comp("bannertop3")] +
                     appear("Canvas/LevelComplete", 0.35, slide=(0, -60)) +
                     [items("Canvas/LevelComplete", ["Next", "Restart", "Home"])],
                     children=[
        window(380),
        text("Title", "Mission Complete", pos=(0, 110), size=(560, 80), font=48,
             color=(0.5, 1, 0.5, 1)),
        button("Home", "Home", ui_call("home"), pos=(-200, -90), size=(180, 80),
               color=BUTTON_DARK),
        button("Restart", "Restart", ui_call("restart"), pos=(0, -90), size=(180, 80)),
        button("Next", "Next", ui_call("next"), pos=(200, -90), size=(180, 80),
               color=(0.2, 0.6, 0.3, 1), extra=pulse()),
    ])
    failed = panel("LevelFailed", backdrop, active=False,
                   extra=appear("Canvas/LevelFailed", 0.35, slide=(0, -60)) +
                   [items("Canvas/LevelFailed", ["Restart", "Home"])], children=[
        window(380),
        text("Title", "Mission Failed", pos=(0, 110), size=(560, 80), font=48,
             color=(1, 0.45, 0.4, 1)),
        button("Home", "Home", ui_call("home"), pos=(-130, -90), size=(220, 80),
               color=BUTTON_DARK),
        button("Restart", "Restart", ui_call("restart"), pos=(130, -90), size=(220, 80),
               extra=pulse()),
    ])

    maps = []
    for name in MAPS:
        parts = MAP_BUILDERS[name]()
        maps.append(obj(name, active=False, children=list(parts)))

    levels = [obj("Level0", active=False)] + [level(n) for n in range(1, 10)]
    ui_fields = {
        "GP_Buttons": "Canvas/GP_Buttons", "LevelComplete": "Canvas/LevelComplete",
        "LevelFailed": "Canvas/LevelFailed", "PauseDailoug": "Canvas/PauseDailoug",
        "levels": ["Levels/Level%d" % n for n in range(0, 10)],
        "cointxt": "Canvas/UIconvas/Coins/cointxt",
    }
    ui_fields.update({m: "Modes/" + m for m in MODES})
    ui_fields.update({m: "Maps/" + m for m in MAPS})
    ui_fields.update({"UIconvas": "Canvas/UIconvas",
                      "reloadingbox": "Canvas/UIconvas/reloadingbox"})
    return scene([
        obj(ui, components=[comp("UI_Custom", **ui_fields)]),
        obj("Player", tag="Player", position=(0, 0, -24),
            components=[comp("CharacterController", centre=[0, 0.9, 0], radius=0.4, height=1.8)],
            children=[camera("PlayerCamera", position=(0, 1.6, 0))]),
        obj("Maps", children=maps),
        obj("Levels", children=levels),
        obj("Modes", children=[mode(k) for k in range(4)]),
        canvas([uiconvas, gp_buttons, pause, complete, failed,
                options_ui.options_panel("Canvas", [call("Canvas/Options", "MenuScreen", "hide")],
                                         "Menus")]),
        indicator_layer(),
    ])


def gameplay_menus(scene_doc):
    """Last in the gameplay scene (after the kit's objects): Escape (or the
    gamepad's Start) in play opens the pause dialog; the level music; the sound
    control the options screen's Music and Sound rows press."""
    scene_doc["objects"].append(obj("Menus", components=[
        options_ui.menu_screen([], [call("GameManager", "UI_Custom", "pauseGameplay")],
                               root=True),
        comp("SceneMusic", clip="music_level"), comp("SoundControl")]))
    return scene_doc


def outputs():
    files = {
        "scenes/splash.json": splash(),
        "scenes/LoadScreen.json": loading_screen(False),
        "scenes/LoadScreenPressToContinue.json": loading_screen(True),
        "scenes/BigScene.json": big_scene(),
        "scenes/GamePlay.json": look.apply(gameplay_menus(kit.apply(objectives.apply(gameplay())))),
    }
    for name, prefab in PREFABS.items():
        files["prefabs/%s.json" % name] = prefab
    return {path: dumps(doc) + "\n" for path, doc in files.items()}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--assets", default=ASSETS, help="assets folder (default: %(default)s)")
    parser.add_argument("--check", action="store_true",
                        help="write nothing; exit 1 when a file differs from what it would be")
    args = parser.parse_args()
    stale = []
    for rel, content in outputs().items():
        path = os.path.join(args.assets, rel)
        if args.check:
            try:
                with open(path, encoding="utf-8") as f:
                    if f.read() != content:
                        stale.append(rel)
            except FileNotFoundError:
                stale.append(rel)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(content)
        print("wrote", path)
    if stale:
        print("out of date (run tools/scenes/make_scenes.py):", ", ".join(stale))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
