#!/usr/bin/env python3
"""Loads a scene from two assets folders and compares what the engine built.

    scene_dump_compare.py FIREFTEAM BEFORE_ASSETS AFTER_ASSETS SCENE

Every object the scene file of BEFORE names (and every prefab instance's root)
is dumped with the console's `dump` (its name, tag, layer, activity, transform,
and each component's fields, references written as paths) right after the load,
headless, from both folders; the run fails on the first object that differs.
Extracting a prefab must change none of it.
"""
import json
import os
import subprocess
import sys
import tempfile


def object_paths(entries, parent=""):
    for e in entries:
        name = e.get("name", e.get("prefab", "").split("/")[-1])
        path = name if not parent else parent + "/" + name
        yield path
        if "prefab" not in e:
            yield from object_paths(e.get("children", []), path)


def dumps(fireteam, assets, scene, paths, work):
    script = os.path.join(work, "dump.con")
    with open(script, "w", encoding="utf-8") as f:
        for p in paths:
            f.write('echo === %s\ndump "%s"\n' % (p, p))
    log = os.path.join(work, "dump.log")
    if os.path.exists(log):
        os.remove(log)
    run = subprocess.run([fireteam, "--headless", "--assets", assets, "--scene", scene,
                          "--settings", os.path.join(work, "settings.json"), "--fresh-settings",
                          "--exec", script, "--log", log],
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if run.returncode != 0:
        sys.exit("%s: the run on %s failed (%d): %s" % (scene, assets, run.returncode,
                                                         run.stderr[-2000:]))
    # The log lines after the load; the load's own lines name files and timings.
    with open(log, encoding="utf-8", errors="replace") as f:
        lines = [l.split("] ", 1)[-1].rstrip("\n") for l in f]
    first = next(i for i, l in enumerate(lines) if l.startswith("=== "))
    return lines[first:]


def main():
    fireteam, before, after, scene = sys.argv[1:5]
    with open(os.path.join(before, "scenes", scene + ".json"), encoding="utf-8") as f:
        paths = list(dict.fromkeys(object_paths(json.load(f)["objects"])))
    with tempfile.TemporaryDirectory() as work:
        a = dumps(fireteam, before, scene, paths, work)
        b = dumps(fireteam, after, scene, paths, work)
    if a != b:
        for i, (x, y) in enumerate(zip(a, b)):
            if x != y:
                at = next((a[j] for j in range(i, -1, -1) if a[j].startswith("=== ")), "")
                sys.exit("%s: %s differs:\n  before: %s\n  after:  %s" % (scene, at[4:], x, y))
        sys.exit("%s: %d dump lines before, %d after" % (scene, len(a), len(b)))
    print("%s: %d objects built the same (%d dump lines)" % (scene, len(paths), len(a)))


if __name__ == "__main__":
    main()
