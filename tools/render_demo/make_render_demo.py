#!/usr/bin/env python3
"""Writes assets/scenes/RenderDemo.json: a small yard showing the world's look
(every surface texture, the sun's shadows, fog, the sky and the sun's disc).

    python3 tools/render_demo/make_render_demo.py
    build/app/fireteam --window --scene RenderDemo --frames 2 --screenshot demo.png
"""
import json
import os


def mesh(name, shape, position, scale, texture, color=(1, 1, 1, 1), roughness=0.8,
         tiling=None, per_face=False, rotation=None):
    fields = {"shape": shape, "color": list(color), "texture": texture, "roughness": roughness}
    if tiling:
        fields["tiling"] = list(tiling)
    if per_face:
        fields["tiling_per_face"] = True
    o = {"name": name, "position": list(position), "scale": list(scale),
         "components": [{"type": "MeshRenderer", "fields": fields}]}
    if rotation:
        o["rotation"] = list(rotation)
    return o


def scene():
    objects = [
        {"name": "Camera", "tag": "MainCamera", "position": [-2.5, 2.2, -9], "rotation": [8, 12, 0],
         "components": [{"type": "Camera", "fields": {"field_of_view": 60, "near": 0.1, "far": 400}}]},
        {"name": "Environment", "components": [{"type": "Environment", "fields": {
            "sun_direction": [-0.55, 0.6, -0.45], "sun_color": [1, 0.93, 0.8, 1],
            "sun_intensity": 1.05, "sky_top": [0.22, 0.42, 0.78, 1],
            "sky_horizon": [0.78, 0.84, 0.9, 1], "ground_color": [0.5, 0.42, 0.32, 1],
            "ambient_intensity": 0.7, "fog_color": [0.76, 0.82, 0.88, 1],
            "fog_start": 25, "fog_end": 220, "shadow_distance": 40}}]},
        mesh("Ground", "Plane", [0, 0, 20], [8, 1, 8], "sand", tiling=[0.5, 0.5]),
        mesh("Yard", "Box", [0, -0.45, 3], [12, 1, 8], "tiles", tiling=[1, 1]),
        mesh("WallBack", "Box", [0, 2, 9], [16, 4, 0.5], "brick"),
        mesh("WallLeft", "Box", [-8, 1.5, 3], [0.5, 3, 12], "plaster", color=(0.95, 0.88, 0.75, 1)),
        mesh("CrateA", "Box", [-3.5, 0.6, 3], [1.2, 1.2, 1.2], "wood", per_face=True, tiling=[1, 1]),
        mesh("CrateB", "Box", [-3.2, 1.8, 3.2], [1.2, 1.2, 1.2], "wood", per_face=True,
             rotation=[0, 20, 0]),
        mesh("Pillar", "Cylinder", [3, 1.5, 4], [0.8, 1.5, 0.8], "concrete"),
        mesh("Ball", "Sphere", [0.5, 0.75, 1.5], [1.5, 1.5, 1.5], "metal", roughness=0.25,
             tiling=[1, 1], per_face=True),
        mesh("Sack", "Capsule", [-1.2, 0.5, 0.2], [0.8, 0.5, 0.8], "fabric", rotation=[0, 0, 90]),
        mesh("Barrier", "Box", [5.5, 0.5, -1], [3, 1, 0.6], "concrete"),
        mesh("Red", "Box", [1.8, 0.4, -2.5], [0.8, 0.8, 0.8], "", color=(0.8, 0.15, 0.1, 1)),
        mesh("FarTower", "Box", [-30, 10, 120], [8, 20, 8], "concrete"),
        mesh("FarBlock", "Box", [40, 4, 90], [20, 8, 10], "brick"),
    ]
    return {"objects": objects}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    path = os.path.join(here, "..", "..", "assets", "scenes", "RenderDemo.json")
    with open(path, "w") as f:
        json.dump(scene(), f, indent=1)
        f.write("\n")
    print("wrote", os.path.normpath(path))


if __name__ == "__main__":
    main()
