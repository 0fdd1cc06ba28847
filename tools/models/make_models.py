#!/usr/bin/env python3
"""Writes the game's models into assets/models/ as glTF files (see mesh.py).

    python3 tools/models/make_models.py            # writes assets/models/*.gltf
    python3 tools/models/make_models.py --out DIR  # somewhere else
    python3 tools/models/make_models.py --check    # exit 1 when a committed file is stale

Each model sits where the scene object that draws it stands:
  rifle, pistol,    the player's weapons with the gloved hands and sleeves, in
  knife
                    the weapon object's space under the camera (the eye is about
                    half a metre behind, at z -0.5)
  grenade           a grenade about its centre (the thrown body and its flight)
  ammo_box,         what lies on the ground to be picked up, standing on it
  health_pack
  soldier_*         the parts of a soldier prefab, each about its part's pivot
                    (the joints SoldierFigure turns them about); their
                    "tint" material takes the side's colour from the prefab
A designer may replace any file with one from a modelling package: the game
reads plain glTF (embedded buffers, POSITION and NORMAL, material colours).
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from mesh import Mesh, gltf_text  # noqa: E402

BLACK_METAL = (0.2, 0.2, 0.21)
POLYMER = (0.42, 0.35, 0.25)
GLOVE = (0.2, 0.18, 0.15)
SLEEVE = (0.36, 0.38, 0.27)
STEEL = (0.72, 0.74, 0.76)
SKIN = (0.78, 0.6, 0.48)
CLOTH = (0.3, 0.3, 0.26)
BOOT = (0.08, 0.07, 0.06)
TINT = (1, 1, 1)


def hand(m, at, toward, material="glove"):
    """A gloved fist at `at`, the fingers wrapped toward `toward` (a direction)."""
    m.ellipsoid(material, at, (0.034, 0.03, 0.045))
    m.tube(material, at, (at[0] + toward[0], at[1] + toward[1], at[2] + toward[2]), 0.024, 0.02,
           sides=8)


def rifle():
    m = Mesh({"metal": BLACK_METAL, "polymer": POLYMER, "glove": GLOVE, "sleeve": SLEEVE})
    # Upper and lower receiver, the carry rail on top.
    m.box("metal", (0, 0.012, 0.0), (0.046, 0.04, 0.24))
    m.box("metal", (0, -0.022, -0.01), (0.042, 0.03, 0.16))
    m.box("metal", (0, 0.036, 0.0), (0.022, 0.01, 0.22))
    # Barrel, gas block and flash hider out to the muzzle (z 0.38).
    m.tube("metal", (0, 0.012, 0.12), (0, 0.012, 0.36), 0.009, sides=10)
    m.box("metal", (0, 0.03, 0.27), (0.016, 0.028, 0.016))
    m.tube("metal", (0, 0.012, 0.34), (0, 0.012, 0.38), 0.013, sides=8)
    # Ribbed handguard.
    m.tube("polymer", (0, 0.01, 0.11), (0, 0.01, 0.25), 0.025, sides=10)
    for k in range(5):
        m.box("polymer", (0, 0.01, 0.13 + 0.025 * k), (0.056, 0.012, 0.01))
    # Sights: the rear aperture on the receiver, the front post on the gas block.
    m.box("metal", (0, 0.048, -0.08), (0.018, 0.016, 0.016))
    m.box("metal", (0, 0.05, 0.27), (0.006, 0.03, 0.008))
    m.box("metal", (0, 0.062, 0.27), (0.02, 0.006, 0.008))
    # Curved magazine ahead of the grip; the trigger guard.
    m.box("metal", (0, -0.06, 0.045), (0.03, 0.06, 0.06), pitch=8)
    m.box("metal", (0, -0.11, 0.055), (0.03, 0.05, 0.056), pitch=18)
    m.box("metal", (0, -0.045, -0.03), (0.01, 0.006, 0.05))
    # Pistol grip and the stock with its buffer tube.
    m.box("polymer", (0, -0.07, -0.075), (0.03, 0.075, 0.038), pitch=-18)
    m.tube("metal", (0, 0.012, -0.12), (0, 0.012, -0.22), 0.014, sides=10)
    m.box("polymer", (0, -0.008, -0.25), (0.04, 0.07, 0.11))
    m.box("polymer", (0, -0.015, -0.31), (0.044, 0.09, 0.012))
    # Right hand on the grip, its sleeve back toward the shoulder below the eye.
    hand(m, (0.004, -0.07, -0.07), (-0.02, 0.0, 0.03))
    m.tube("glove", (0.01, -0.085, -0.1), (0.03, -0.105, -0.15), 0.028, 0.031, sides=10)
    m.tube("sleeve", (0.03, -0.105, -0.15), (0.11, -0.19, -0.4), 0.036, 0.044, sides=12)
    # Left hand under the handguard, its sleeve down to the left.
    hand(m, (-0.014, -0.02, 0.2), (0.03, 0.012, 0.0))
    m.tube("glove", (-0.03, -0.035, 0.19), (-0.065, -0.055, 0.14), 0.028, 0.031, sides=10)
    m.tube("sleeve", (-0.065, -0.055, 0.14), (-0.3, -0.2, -0.06), 0.036, 0.044, sides=12)
    return m


def pistol():
    m = Mesh({"metal": BLACK_METAL, "polymer": BLACK_METAL, "steel": STEEL, "glove": GLOVE,
              "sleeve": SLEEVE})
    # Slide (the muzzle at z 0.115), its serrations and the barrel's mouth.
    m.box("metal", (0, 0.02, 0.015), (0.028, 0.03, 0.2))
    for k in range(4):
        m.box("steel", (0, 0.02, -0.07 + 0.012 * k), (0.03, 0.024, 0.004))
    m.tube("steel", (0, 0.016, 0.1), (0, 0.016, 0.117), 0.007, sides=8)
    # Frame with its dust cover, the trigger guard and the trigger.
    m.box("polymer", (0, -0.004, 0.02), (0.026, 0.02, 0.17))
    m.box("polymer", (0, -0.03, 0.012), (0.01, 0.006, 0.05))
    m.box("polymer", (0, -0.022, 0.036), (0.01, 0.022, 0.006))
    m.box("steel", (0, -0.02, 0.008), (0.006, 0.018, 0.005), pitch=-10)
    # Grip, raked back, and the magazine's base plate.
    m.box("polymer", (0, -0.06, -0.05), (0.03, 0.1, 0.045), pitch=-16)
    m.box("metal", (0, -0.11, -0.066), (0.032, 0.008, 0.05), pitch=-16)
    # Sights: the rear notch (two posts) and the front post.
    m.box("metal", (-0.008, 0.04, -0.07), (0.006, 0.01, 0.008))
    m.box("metal", (0.008, 0.04, -0.07), (0.006, 0.01, 0.008))
    m.box("metal", (0, 0.04, 0.1), (0.004, 0.01, 0.006))
    # Both hands on the grip, the left cupping the right; the sleeves back and out.
    hand(m, (0.006, -0.055, -0.045), (-0.022, 0.004, 0.028))
    hand(m, (-0.02, -0.065, -0.035), (0.02, 0.006, 0.02))
    m.tube("glove", (0.012, -0.072, -0.078), (0.03, -0.092, -0.13), 0.028, 0.031, sides=10)
    m.tube("sleeve", (0.03, -0.092, -0.13), (0.13, -0.2, -0.4), 0.036, 0.044, sides=12)
    m.tube("glove", (-0.03, -0.08, -0.06), (-0.055, -0.1, -0.11), 0.028, 0.031, sides=10)
    m.tube("sleeve", (-0.055, -0.1, -0.11), (-0.2, -0.22, -0.38), 0.036, 0.044, sides=12)
    return m


def knife():
    m = Mesh({"steel": STEEL, "metal": BLACK_METAL, "polymer": POLYMER, "glove": GLOVE,
              "sleeve": SLEEVE})
    # Blade with its spine, tapered to the point.
    m.box("steel", (0, 0.004, 0.1), (0.005, 0.034, 0.16))
    m.tube("steel", (0, 0.004, 0.18), (0, 0.004, 0.23), 0.017, 0.002, sides=4, caps=False)
    m.box("metal", (0, 0.018, 0.09), (0.007, 0.008, 0.15))
    # Guard, grip and pommel.
    m.box("metal", (0, 0, 0.015), (0.022, 0.07, 0.012))
    m.tube("polymer", (0, 0, 0.01), (0, 0, -0.1), 0.016, 0.018, sides=10)
    m.ellipsoid("metal", (0, 0, -0.105), (0.02, 0.02, 0.012))
    # The fist round the grip and the forearm back to the elbow.
    m.ellipsoid("glove", (0, -0.005, -0.045), (0.04, 0.045, 0.055))
    m.tube("glove", (0, -0.01, -0.08), (0.0, -0.03, -0.13), 0.032, 0.036, sides=10)
    m.tube("sleeve", (0.0, -0.03, -0.13), (0.03, -0.09, -0.42), 0.044, 0.052, sides=12)
    return m


OLIVE = (0.24, 0.3, 0.16)
CASE_WHITE = (0.92, 0.92, 0.9)
CROSS_RED = (0.85, 0.1, 0.1)
BRASS = (0.85, 0.7, 0.2)


def grenade():
    m = Mesh({"body": OLIVE, "metal": BLACK_METAL, "steel": STEEL})
    # The segmented body (a little larger than life, to read in flight).
    m.ellipsoid("body", (0, 0, 0), (0.05, 0.06, 0.05))
    for k in range(3):
        y = -0.03 + 0.03 * k
        m.tube("metal", (0, y - 0.002, 0), (0, y + 0.002, 0), 0.051, sides=14)
    # The fuse on top, its lever down the side and the pin's ring.
    m.tube("metal", (0, 0.05, 0), (0, 0.08, 0), 0.016, 0.014, sides=10)
    m.box("steel", (0.02, 0.05, 0), (0.012, 0.07, 0.02), pitch=0)
    m.box("steel", (0.03, 0.012, 0), (0.006, 0.07, 0.018))
    m.tube("steel", (-0.018, 0.072, -0.008), (-0.018, 0.072, 0.008), 0.012, sides=10, caps=False)
    return m


def ammo_box():
    m = Mesh({"body": OLIVE, "metal": BLACK_METAL, "band": BRASS})
    # The can, its lid a little wider, the handle on the lid and the latch.
    m.box("body", (0, 0.11, 0), (0.4, 0.22, 0.26))
    m.box("body", (0, 0.23, 0), (0.41, 0.03, 0.27))
    m.box("metal", (0, 0.255, 0), (0.16, 0.018, 0.03))
    m.box("metal", (0.2, 0.2, 0), (0.02, 0.06, 0.06))
    # The painted band that says what it holds.
    m.box("band", (0, 0.13, 0.131), (0.3, 0.04, 0.004))
    m.box("band", (0, 0.13, -0.131), (0.3, 0.04, 0.004))
    return m


def health_pack():
    m = Mesh({"case": CASE_WHITE, "cross": CROSS_RED, "metal": BLACK_METAL})
    # The case with its rounded-off lid seam and a handle.
    m.box("case", (0, 0.14, 0), (0.45, 0.28, 0.32))
    m.box("metal", (0, 0.2, 0.161), (0.44, 0.01, 0.004))
    m.box("metal", (0, 0.2, -0.161), (0.44, 0.01, 0.004))
    m.box("metal", (0, 0.295, 0), (0.16, 0.02, 0.03))
    # A red cross on the lid and on each long side.
    m.box("cross", (0, 0.282, 0), (0.26, 0.006, 0.08))
    m.box("cross", (0, 0.282, 0), (0.08, 0.006, 0.26))
    for z in (0.161, -0.161):
        m.box("cross", (0, 0.12, z), (0.14, 0.045, 0.004))
        m.box("cross", (0, 0.12, z), (0.045, 0.14, 0.004))
    return m


# --- soldier parts (a prefab's Head is scaled 0.28: its model is in that part's units)

HEAD_SCALE = 0.28


def soldier_head():
    m = Mesh({"skin": SKIN, "tint": TINT, "gear": BLACK_METAL})
    m.ellipsoid("skin", (0, 0, 0), (0.11, 0.13, 0.12))
    m.ellipsoid("skin", (0, -0.02, 0.115), (0.018, 0.028, 0.022))  # nose
    m.ellipsoid("tint", (0, 0.025, -0.005), (0.138, 0.13, 0.148), y_from=0.0)  # helmet
    m.tube("tint", (0, 0.02, -0.005), (0, 0.03, -0.005), 0.15, 0.145, sides=16)  # brim
    m.box("gear", (0, 0.02, 0.12), (0.17, 0.025, 0.04))  # goggles band
    m.tube("skin", (0, -0.1, -0.01), (0, -0.2, -0.01), 0.05, sides=10)  # neck
    return m.scaled(1 / HEAD_SCALE)


def soldier_torso():
    """Chest about the Torso pivot (1.25 m up): shoulders at +0.22, waist at -0.27."""
    m = Mesh({"cloth": CLOTH, "tint": TINT, "gear": BLACK_METAL})
    m.ellipsoid("cloth", (0, 0.02, 0), (0.2, 0.27, 0.12))
    m.box("tint", (0, 0.0, 0), (0.36, 0.4, 0.25))  # vest
    m.box("tint", (0, 0.16, 0), (0.3, 0.1, 0.23))
    for x in (-0.1, 0, 0.1):  # magazine pouches
        m.box("gear", (x, -0.1, 0.135), (0.07, 0.1, 0.03))
    m.box("gear", (0, 0.1, 0.13), (0.2, 0.05, 0.02))
    for x in (-0.21, 0.21):  # shoulders
        m.ellipsoid("tint", (x, 0.19, 0), (0.075, 0.07, 0.08))
    m.box("gear", (0, 0.0, -0.14), (0.26, 0.3, 0.06))  # pack
    return m


def soldier_pelvis():
    """Hips about the Body pivot (0.95 m up)."""
    m = Mesh({"cloth": CLOTH, "gear": BLACK_METAL})
    m.ellipsoid("cloth", (0, -0.02, 0), (0.18, 0.12, 0.11))
    m.box("gear", (0, 0.05, 0), (0.34, 0.05, 0.21))  # belt
    m.box("gear", (0.17, -0.02, 0.02), (0.05, 0.1, 0.1))  # holster
    return m


def soldier_arm():
    """An arm about its pivot: the shoulder 0.27 above, the elbow, the glove 0.29 below."""
    m = Mesh({"tint": TINT, "cloth": CLOTH, "glove": GLOVE})
    m.tube("tint", (0, 0.26, 0), (0, 0.0, 0), 0.06, 0.052, sides=12)
    m.ellipsoid("cloth", (0, 0.0, 0), (0.053, 0.053, 0.053))  # elbow
    m.tube("tint", (0, 0.0, 0), (0, -0.22, 0), 0.05, 0.044, sides=12)
    m.tube("glove", (0, -0.21, 0), (0, -0.24, 0), 0.047, sides=10)
    m.ellipsoid("glove", (0, -0.275, 0.005), (0.04, 0.05, 0.045))
    return m


def soldier_leg():
    """A leg about its pivot: the hip 0.45 above, the knee, the boot down to the ground."""
    m = Mesh({"cloth": CLOTH, "gear": BLACK_METAL, "boot": BOOT})
    m.tube("cloth", (0, 0.44, 0), (0, 0.02, 0), 0.085, 0.065, sides=12)
    m.ellipsoid("gear", (0, 0.0, 0.035), (0.06, 0.065, 0.045))  # knee pad
    m.ellipsoid("cloth", (0, 0.0, 0), (0.066, 0.066, 0.066))
    m.tube("cloth", (0, 0.0, 0), (0, -0.33, 0), 0.062, 0.05, sides=12)
    m.tube("boot", (0, -0.3, 0), (0, -0.4, 0), 0.058, 0.06, sides=12)
    m.box("boot", (0, -0.425, 0.04), (0.11, 0.05, 0.26))
    return m


def soldier_rifle():
    """The soldier's rifle along +z about the Weapon pivot; the muzzle 0.375 ahead."""
    m = Mesh({"metal": BLACK_METAL, "polymer": POLYMER})
    m.box("metal", (0, 0.01, 0.02), (0.05, 0.07, 0.3))
    m.tube("polymer", (0, 0.01, 0.17), (0, 0.01, 0.3), 0.028, sides=10)
    m.tube("metal", (0, 0.01, 0.17), (0, 0.01, 0.375), 0.011, sides=8)
    m.box("metal", (0, 0.06, 0.02), (0.02, 0.03, 0.12))
    m.box("metal", (0, -0.07, 0.07), (0.032, 0.1, 0.06), pitch=12)
    m.box("polymer", (0, -0.06, -0.05), (0.032, 0.09, 0.04), pitch=-15)
    m.box("polymer", (0, -0.01, -0.23), (0.045, 0.09, 0.16))
    return m


MODELS = {
    "rifle": rifle,
    "pistol": pistol,
    "knife": knife,
    "grenade": grenade,
    "ammo_box": ammo_box,
    "health_pack": health_pack,
    "soldier_head": soldier_head,
    "soldier_torso": soldier_torso,
    "soldier_pelvis": soldier_pelvis,
    "soldier_arm": soldier_arm,
    "soldier_leg": soldier_leg,
    "soldier_rifle": soldier_rifle,
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.normpath(os.path.join(here, "..", "..", "assets", "models"))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=default_out, help="output folder (default: %(default)s)")
    parser.add_argument("--check", action="store_true",
                        help="write nothing; exit 1 when a committed file is stale")
    args = parser.parse_args()
    if not args.check:
        os.makedirs(args.out, exist_ok=True)
    stale = []
    for name, make in MODELS.items():
        text = gltf_text(make(), name)
        path = os.path.join(args.out, name + ".gltf")
        if args.check:
            try:
                with open(path, encoding="utf-8") as f:
                    if f.read() != text:
                        stale.append(path)
            except OSError:
                stale.append(path)
            continue
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        print("wrote", os.path.normpath(path), len(text), "bytes")
    for path in stale:
        print("stale: " + path)
    sys.exit(1 if stale else 0)


if __name__ == "__main__":
    main()
