#!/usr/bin/env python3
"""Keeps scene and prefab files in one readable layout.

Designers edit assets/scenes/*.json and assets/prefabs/**/*.json by hand. This tool
rewrites them in the layout every shipped file uses, so that diffs stay small:

- an object entry's keys in a fixed order (prefab, name, id, tag, layer, active,
  survive, position, rotation, scale, components, children, overrides); a
  component's as type, enabled, fields; fields keep the order they were written in;
- a list or object that fits in 100 characters stays on one line;
- whole numbers without a fraction, others rounded to 4 decimals;
- no redundant defaults on plain objects ("active": true, a zero position or
  rotation, a unit scale, "enabled": true). Prefab instances and overrides keep
  them, since there they change what the prefab says.

    python3 tools/json_tidy.py FILE...          # rewrites the files
    python3 tools/json_tidy.py --check FILE...  # exit 1 when a file is not tidy
    python3 tools/json_tidy.py --check          # every shipped scene and prefab
"""
import argparse
import glob
import json
import os
import sys

WIDTH = 100
HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.normpath(os.path.join(HERE, "..", "assets"))

ENTRY_ORDER = ["prefab", "name", "id", "tag", "layer", "active", "survive", "position",
               "rotation", "scale", "components", "children", "overrides"]
COMPONENT_ORDER = ["type", "enabled", "fields"]
DEFAULTS = {"active": True, "position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1]}


def num(x):
    if isinstance(x, float):
        r = round(x, 4)
        return int(r) if r == int(r) else r
    return x


def numbers(value):
    if isinstance(value, list):
        return [numbers(v) for v in value]
    if isinstance(value, dict):
        return {k: numbers(v) for k, v in value.items()}
    return num(value)


def ordered(d, order):
    keys = [k for k in order if k in d] + [k for k in d if k not in order]
    return {k: d[k] for k in keys}


def tidy_component(c, merged):
    c = ordered(c, COMPONENT_ORDER)
    if not merged and c.get("enabled") is True:
        del c["enabled"]
    return c


def tidy_entry(e, merged=False):
    """`merged`: the entry changes an object a prefab made (instance or override)."""
    if not isinstance(e, dict):
        return e
    merged = merged or "prefab" in e
    e = ordered(e, ENTRY_ORDER)
    if not merged:
        for key, default in DEFAULTS.items():
            if key in e and numbers(e[key]) == default:
                del e[key]
    if "components" in e:
        e["components"] = [tidy_component(c, merged) if isinstance(c, dict) else c
                           for c in e["components"]]
    if "children" in e:
        # Children that a prefab instance adds are plain objects of their own.
        e["children"] = [tidy_entry(c) for c in e["children"]]
    if "overrides" in e and isinstance(e["overrides"], dict):
        e["overrides"] = {k: tidy_entry(v, True) for k, v in e["overrides"].items()}
    return e


def tidy_document(doc):
    doc = numbers(doc)
    if isinstance(doc, dict) and "objects" in doc:
        doc = dict(doc)
        doc["objects"] = [tidy_entry(o) for o in doc["objects"]]
        return doc
    return tidy_entry(doc)


def dumps(value, indent=0, used=0):
    """Indented JSON; a list or object that fits on its line stays on one line.

    `indent` is the indentation of the value's own lines, `used` how many characters
    come before the value on its first line.
    """
    flat = json.dumps(value, separators=(", ", ": "), ensure_ascii=False)
    if used + len(flat) <= WIDTH or not isinstance(value, (list, dict)) or not value:
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, list):
        items = [pad + dumps(v, indent + 2, indent + 2) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"
    items = []
    for k, v in value.items():
        head = pad + json.dumps(k, ensure_ascii=False) + ": "
        items.append(head + dumps(v, indent + 2, len(head)))
    return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"


def tidy_text(text):
    return dumps(tidy_document(json.loads(text))) + "\n"


def shipped_files(assets):
    return sorted(glob.glob(os.path.join(assets, "scenes", "*.json")) +
                  glob.glob(os.path.join(assets, "prefabs", "**", "*.json"), recursive=True))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("files", nargs="*", help="files (default: every shipped scene and prefab)")
    parser.add_argument("--check", action="store_true",
                        help="write nothing; exit 1 when a file is not in the tidy layout")
    parser.add_argument("--assets", default=ASSETS, help="assets folder (default: %(default)s)")
    args = parser.parse_args()
    untidy = []
    for path in args.files or shipped_files(args.assets):
        with open(path, encoding="utf-8") as f:
            text = f.read()
        try:
            tidy = tidy_text(text)
        except json.JSONDecodeError as e:
            print("%s: not JSON: %s" % (path, e), file=sys.stderr)
            return 2
        if tidy == text:
            continue
        if args.check:
            untidy.append(path)
        else:
            with open(path, "w", encoding="utf-8") as f:
                f.write(tidy)
            print("tidied", path)
    if untidy:
        print("not tidy (run python3 tools/json_tidy.py FILE):\n  " + "\n  ".join(untidy))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
