"""The look of the four gameplay maps: a surface material for each map part
(matched by its path below the map) and an Environment per map, a child of the
map, so it lights the world only while that map is on.
"""

# Per map: (part name prefix -> material fields), then the Environment fields.
# Textures are coloured, so a dressed part's colour becomes a light tint.
MAPS = {
    "dust1map": {
        "materials": {
            "Floor": {"texture": "sand", "color": [1, 1, 1, 1], "tiling": [0.5, 0.5], "roughness": 0.95},
            "Walls/": {"texture": "plaster", "color": [1, 0.93, 0.8, 1], "tiling": [0.5, 0.5]},
            "Cover/MidWall": {"texture": "brick", "color": [1, 0.9, 0.8, 1]},
            "Cover/Crate": {"texture": "wood", "color": [1, 1, 1, 1], "tiling_per_face": True},
        },
        "environment": {
            "sun_direction": [-0.45, 0.62, -0.64], "sun_color": [1, 0.93, 0.8, 1],
            "sun_intensity": 1.05, "sky_top": [0.24, 0.45, 0.8, 1],
            "sky_horizon": [0.8, 0.83, 0.86, 1], "ground_color": [0.55, 0.46, 0.34, 1],
            "ambient_intensity": 0.75, "fog_color": [0.8, 0.8, 0.78, 1],
            "fog_start": 25, "fog_end": 180, "shadow_distance": 40},
    },
    "dust2map": {
        "materials": {
            "Floor": {"texture": "sand", "color": [0.95, 0.85, 0.75, 1], "tiling": [0.5, 0.5], "roughness": 0.95},
            "Walls/": {"texture": "brick", "color": [1, 0.85, 0.75, 1]},
            "Cover/Arch": {"texture": "plaster", "color": [1, 0.85, 0.7, 1]},
            "Cover/Long": {"texture": "concrete", "color": [1, 0.92, 0.85, 1]},
            "Cover/Crate": {"texture": "wood", "color": [0.85, 0.8, 0.75, 1], "tiling_per_face": True},
        },
        "environment": {
            "sun_direction": [0.5, 0.45, -0.5], "sun_color": [1, 0.85, 0.65, 1],
            "sun_intensity": 1.1, "sky_top": [0.3, 0.42, 0.7, 1],
            "sky_horizon": [0.92, 0.78, 0.62, 1], "ground_color": [0.5, 0.38, 0.28, 1],
            "ambient_intensity": 0.7, "fog_color": [0.9, 0.78, 0.64, 1],
            "fog_start": 20, "fog_end": 160, "shadow_distance": 40},
    },
    "kvitalymap": {
        "materials": {
            "Floor": {"texture": "tiles", "color": [0.85, 0.83, 0.8, 1], "tiling": [0.5, 0.5], "roughness": 0.6},
            "Walls/": {"texture": "brick"},
            "Cover/Fountain": {"texture": "concrete", "color": [1, 1, 1, 1]},
            "Cover/FountainTop": {"texture": "metal", "color": [0.6, 0.8, 1, 1], "roughness": 0.2,
                                  "tiling_per_face": True},
            "Cover/House": {"texture": "plaster"},
            "Cover/Stall": {"texture": "fabric", "color": [0.8, 1, 0.85, 1]},
        },
        "environment": {
            "sun_direction": [0.35, 0.75, -0.55], "sun_color": [1, 0.97, 0.9, 1],
            "sun_intensity": 1.0, "sky_top": [0.2, 0.42, 0.82, 1],
            "sky_horizon": [0.76, 0.84, 0.93, 1], "ground_color": [0.45, 0.43, 0.4, 1],
            "ambient_intensity": 0.75, "fog_color": [0.76, 0.83, 0.9, 1],
            "fog_start": 30, "fog_end": 220, "shadow_distance": 40},
    },
    "kvofficemap": {
        "materials": {
            "Floor": {"texture": "tiles", "color": [0.6, 0.65, 0.72, 1], "roughness": 0.4},
            "Walls/": {"texture": "plaster", "color": [1, 1, 1, 1]},
            "Cover/Desk": {"texture": "wood", "color": [0.8, 0.75, 0.7, 1]},
            "Cover/Pillar": {"texture": "concrete"},
            "Cover/Partition": {"texture": "fabric", "color": [0.75, 0.95, 1.2, 1]},
        },
        "environment": {
            "sun_direction": [-0.3, 0.85, 0.4], "sun_color": [1, 1, 0.96, 1],
            "sun_intensity": 0.9, "sky_top": [0.35, 0.5, 0.75, 1],
            "sky_horizon": [0.8, 0.85, 0.9, 1], "ground_color": [0.4, 0.42, 0.46, 1],
            "ambient_intensity": 0.8, "fog_color": [0.8, 0.84, 0.9, 1],
            "fog_start": 30, "fog_end": 200, "shadow_distance": 35},
    },
}


def apply(scene):
    """Dresses the maps of a GamePlay scene (a dict as in the scene file) in place."""
    maps = next(o for o in scene["objects"] if o["name"] == "Maps")
    for m in maps.get("children", []):
        look = MAPS.get(m["name"])
        if not look:
            continue

        def walk(o, path):
            for c in o.get("children", []):
                p = path + c["name"]
                for comp in c.get("components", []):
                    if comp["type"] != "MeshRenderer":
                        continue
                    for prefix, fields in look["materials"].items():
                        if p.startswith(prefix):
                            comp.setdefault("fields", {}).update(fields)
                            break
                walk(c, p + "/")
        walk(m, "")
        m.setdefault("children", []).append(
            {"name": "Environment",
             "components": [{"type": "Environment", "fields": look["environment"]}]})
    return scene
