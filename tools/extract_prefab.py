#!/usr/bin/env python3
"""Moves an object of a scene, with everything below it, into a prefab.

    python3 tools/extract_prefab.py SCENE OBJECT_PATH PREFAB [--assets DIR]

SCENE is a scene's name (assets/scenes/SCENE.json) or a file; OBJECT_PATH the
object's path in it ("Canvas/Options"); PREFAB the prefab's name, which may carry
one folder ("ui/OptionsScreen", written to assets/prefabs/ui/OptionsScreen.json).

The subtree becomes the prefab's template and the scene gets an instance of it
in its place, under the same name:

- references inside the subtree become paths below the prefab's root ("." for
  the root itself);
- a field whose value reaches outside the subtree (a reference to "Player", a
  scene event on "Menus") leaves the prefab and is set by the instance instead,
  on the instance's root or in its "overrides", with the scene's own value;
- references from the rest of the scene into the subtree keep working: paths go
  through the instance, and "#id"s of objects that moved become paths.

When the prefab already exists (a second scene that lays out the same screen),
the subtree must have the prefab's shape: the same objects with the same
components. The prefab stays as it is and the instance overrides whatever this
scene sets differently (a position, a field) besides the references that leave.

A value is taken for a reference when it is an object path of the scene or
"#id" of one of its objects. A text that reads like a path outside the subtree
is harmless (the instance sets the scene's own value); one that reads like a
path inside it would be rewritten, so check an extraction by loading the scene
before and after: tests/tools/scene_dump_compare.py compares every object.
Both files are written in json_tidy's layout. The tool reads only the scene as
it is, so it can be run again on a scene that has been edited since.
"""
import argparse
import copy
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import json_tidy  # noqa: E402

ENTRY_KEYS = ["name", "tag", "layer", "active", "survive", "position", "rotation", "scale"]
DEFAULTS = {"active": True, "survive": False, "position": [0, 0, 0], "rotation": [0, 0, 0],
            "scale": [1, 1, 1], "tag": "Untagged", "layer": 0}


class Refused(Exception):
    pass


def join(parent, name):
    return name if not parent else parent + "/" + name


def walk_scene(entries, parent, paths, instances, ids):
    """Every plain object's path, the instances' paths and the ids' paths."""
    for e in entries:
        path = join(parent, e.get("name", e.get("prefab", "").split("/")[-1]))
        paths.add(path)
        if "prefab" in e:
            instances.add(path)
        if "id" in e:
            ids[e["id"]] = path
        walk_scene(e.get("children", []), path, paths, instances, ids)


def find_entry(entries, path):
    """The entry at `path` and the list holding it."""
    parts = path.split("/")
    holder = entries
    for i, part in enumerate(parts):
        match = [e for e in holder if e.get("name") == part]
        if not match:
            raise Refused("no object \"%s\" in the scene" % "/".join(parts[:i + 1]))
        if i + 1 < len(parts):
            if "prefab" in match[0]:
                raise Refused("\"%s\" lies inside the prefab instance \"%s\""
                              % (path, "/".join(parts[:i + 1])))
            holder = match[0].get("children", [])
    return match[0], holder


class Scene:
    def __init__(self, doc, sub):
        self.paths, self.instances, self.ids = set(), set(), {}
        walk_scene(doc["objects"], "", self.paths, self.instances, self.ids)
        self.sub = sub

    def target(self, s):
        """The scene path a string refers to, or None when it is no reference."""
        if not isinstance(s, str):
            return None
        if s.startswith("#") and s[1:] in self.ids:
            return self.ids[s[1:]]
        if s in self.paths or any(s.startswith(i + "/") for i in self.instances):
            return s
        return None

    def inside(self, path):
        return path == self.sub or path.startswith(self.sub + "/")

    def reaches_out(self, value):
        if isinstance(value, list):
            return any(self.reaches_out(v) for v in value)
        if isinstance(value, dict):
            return "prefab" not in value and any(self.reaches_out(v) for v in value.values())
        t = self.target(value)
        return t is not None and not self.inside(t)

    def relative(self, value):
        """The value with references into the subtree as paths below its root."""
        if isinstance(value, list):
            return [self.relative(v) for v in value]
        if isinstance(value, dict):
            return value if "prefab" in value else {k: self.relative(v) for k, v in value.items()}
        t = self.target(value)
        if t is None or value.startswith("#"):
            return value  # an id moves with its object
        return "." if t == self.sub else t[len(self.sub) + 1:]


def component_holders(entry, rel):
    """(entry, object path below the root, whether it changes what a prefab made)
    for every entry that sets components: the objects, and the overrides of
    instances among them."""
    yield entry, rel, "prefab" in entry
    for key, override in entry.get("overrides", {}).items():
        yield override, join(rel, key), True
    for child in entry.get("children", []):
        yield from component_holders(child, join(rel, child.get("name", "")))


def drop_empty_changes(entry):
    """Changes to a prefab's components that change nothing any more (their fields
    left with the references), and overrides left empty."""
    for holder, _, merged in component_holders(entry, ""):
        if merged and "components" in holder:
            holder["components"] = [c for c in holder["components"] if set(c) != {"type"}]
            if not holder["components"]:
                del holder["components"]
    for holder, _, _ in component_holders(entry, ""):
        if "overrides" in holder:
            holder["overrides"] = {k: v for k, v in holder["overrides"].items() if v}
            if not holder["overrides"]:
                del holder["overrides"]


def unique_type(entry, ctype, rel):
    if sum(1 for c in entry.get("components", []) if c.get("type") == ctype) > 1:
        raise Refused("\"%s\" has two %s components; an instance cannot tell them apart"
                      % (rel or ".", ctype))


def add_setting(settings, rel, ctype, field, value):
    """One field the instance sets: settings[rel][ctype][field]."""
    settings.setdefault(rel, {}).setdefault(ctype, {})[field] = value


def split(scene, entry):
    """The template (references made relative, fields that leave taken out) and
    the fields that leave: {object path below the root: {type: {field: value}}}."""
    template = copy.deepcopy(entry)
    leaving = {}
    for holder, rel, _ in component_holders(template, ""):
        for comp in holder.get("components", []):
            fields = comp.get("fields")
            if not isinstance(fields, dict):
                continue
            for name in list(fields):
                if scene.reaches_out(fields[name]):
                    unique_type(holder, comp["type"], rel)
                    add_setting(leaving, rel, comp["type"], name, fields.pop(name))
                else:
                    fields[name] = scene.relative(fields[name])
            if not fields:
                del comp["fields"]
    drop_empty_changes(template)
    return template, leaving


def differences(old, new, original, rel, settings, entry_keys):
    """What an instance of `old` must set to become `new` (its scene form `original`)."""
    if ("prefab" in old) != ("prefab" in new) or old.get("prefab") != new.get("prefab"):
        raise Refused("\"%s\" is not the same object as in the prefab" % (rel or "."))
    if "prefab" in new:
        if old != new:
            raise Refused("the instance \"%s\" differs from the prefab's" % (rel or "."))
        return
    for key in ENTRY_KEYS:
        if key == "name" and not rel:
            continue
        was, now = old.get(key, DEFAULTS.get(key)), new.get(key, DEFAULTS.get(key))
        if json_tidy.numbers(was) != json_tidy.numbers(now):
            entry_keys.setdefault(rel, {})[key] = now
    old_c, new_c, orig_c = old.get("components", []), new.get("components", []), \
        original.get("components", [])
    if [c["type"] for c in old_c] != [c["type"] for c in new_c]:
        raise Refused("\"%s\" has other components than in the prefab" % (rel or "."))
    for oc, nc, gc in zip(old_c, new_c, orig_c):
        of, nf, gf = oc.get("fields", {}), nc.get("fields", {}), gc.get("fields", {})
        for name in of:
            if name not in gf:
                raise Refused("\"%s\": the prefab sets %s.%s, this scene does not"
                              % (rel or ".", oc["type"], name))
        for name in nf:
            if json_tidy.numbers(of.get(name)) != json_tidy.numbers(nf[name]):
                unique_type(new, nc["type"], rel)
                add_setting(settings, rel, nc["type"], name, gf[name])
        if oc.get("enabled", True) != nc.get("enabled", True):
            unique_type(new, nc["type"], rel)
            settings.setdefault(rel, {}).setdefault(nc["type"], {})
            entry_keys.setdefault((rel, nc["type"]), {})["enabled"] = nc.get("enabled", True)
    old_k, new_k, orig_k = old.get("children", []), new.get("children", []), \
        original.get("children", [])
    if [c.get("name") for c in old_k] != [c.get("name") for c in new_k]:
        raise Refused("\"%s\" has other children than in the prefab" % (rel or "."))
    for oc, nc, gc in zip(old_k, new_k, orig_k):
        differences(oc, nc, gc, join(rel, nc.get("name", "")), settings, entry_keys)


def instance_entry(prefab, name, settings, entry_keys):
    """The instance: the root's settings on it, the others in its overrides."""
    inst = {"prefab": prefab, "name": name}
    entries = {}
    for rel in sorted(set(settings) | {k for k in entry_keys if isinstance(k, str)}):
        e = entries.setdefault(rel, {})
        e.update({k: v for k, v in entry_keys.get(rel, {}).items()})
        comps = []
        for ctype, fields in settings.get(rel, {}).items():
            c = {"type": ctype}
            c.update(entry_keys.get((rel, ctype), {}))
            if fields:
                c["fields"] = fields
            comps.append(c)
        if comps:
            e["components"] = comps
    root = entries.pop("", {})
    inst.update(root)
    inst["name"] = name
    overrides = {rel: e for rel, e in entries.items() if e}
    if overrides:
        inst["overrides"] = overrides
    return inst


def ids_to_paths(value, scene, moved):
    """References from outside to objects whose ids moved into the prefab, as paths."""
    if isinstance(value, list):
        return [ids_to_paths(v, scene, moved) for v in value]
    if isinstance(value, dict):
        return {k: ids_to_paths(v, scene, moved) for k, v in value.items()}
    if isinstance(value, str) and value.startswith("#") and value[1:] in moved:
        return scene.ids[value[1:]]
    return value


def moved_ids(entry):
    out = set()
    if "id" in entry:
        out.add(entry["id"])
    for c in entry.get("children", []):
        out |= moved_ids(c)
    return out


def extract(doc, path, prefab, existing):
    """Returns the new scene document and the prefab's template (None when it exists)."""
    doc = copy.deepcopy(doc)
    entry, holder = find_entry(doc["objects"], path)
    if "prefab" in entry:
        raise Refused("\"%s\" is already an instance of \"%s\"" % (path, entry["prefab"]))
    scene = Scene(doc, path)
    template, leaving = split(scene, entry)
    entry_keys = {}
    if existing is not None:
        settings = leaving
        differences(existing, template, entry, "", settings, entry_keys)
        template = None
    else:
        settings = leaving
    moved = moved_ids(entry)
    holder[holder.index(entry)] = instance_entry(prefab, entry["name"], settings, entry_keys)
    if moved:
        doc["objects"] = ids_to_paths(doc["objects"], scene, moved)
    return doc, template


def write(path, value):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(json_tidy.tidy_text(json.dumps(value, ensure_ascii=False)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("scene", help="a scene's name or file")
    parser.add_argument("path", help="the object's path in the scene")
    parser.add_argument("prefab", help="the prefab's name (one folder allowed: ui/Name)")
    parser.add_argument("--assets", default=json_tidy.ASSETS,
                        help="assets folder (default: %(default)s)")
    args = parser.parse_args()
    parts = args.prefab.split("/")
    if len(parts) > 2 or not all(p and p.replace("_", "").isalnum() for p in parts):
        print("extract_prefab: \"%s\" is not a prefab name (Name or folder/Name)" % args.prefab,
              file=sys.stderr)
        return 2
    scene_file = args.scene if args.scene.endswith(".json") else \
        os.path.join(args.assets, "scenes", args.scene + ".json")
    prefab_file = os.path.join(args.assets, "prefabs", *parts) + ".json"
    with open(scene_file, encoding="utf-8") as f:
        doc = json.load(f)
    existing = None
    if os.path.exists(prefab_file):
        with open(prefab_file, encoding="utf-8") as f:
            existing = json.load(f)
    try:
        new_doc, template = extract(doc, args.path, args.prefab, existing)
    except Refused as e:
        print("extract_prefab: %s: %s" % (scene_file, e), file=sys.stderr)
        return 2
    if template is not None:
        write(prefab_file, template)
        print("wrote", prefab_file)
    write(scene_file, new_doc)
    print("wrote", scene_file, "(\"%s\" is an instance of %s)" % (args.path, args.prefab))
    return 0


if __name__ == "__main__":
    sys.exit(main())
