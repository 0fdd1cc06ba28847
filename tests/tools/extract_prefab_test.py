#!/usr/bin/env python3
"""tools/extract_prefab.py on the fixture scenes of tests/data/extract_prefab:

- a screen moves into a new prefab, the same screen of a second scene (placed a
  little lower, a button of its own, a label disabled) becomes an instance of it
  with what it sets differently, then the first scene's whole canvas (holding
  the screen's instance) moves into a prefab of its own;
- each scene builds the same objects with the same fields before and after
  (scene_dump_compare.py), and every file written validates and is tidy;
- a screen of another shape, a path that is not there and an object that is
  already an instance are refused (exit 2) and change nothing.

    extract_prefab_test.py FIRETEAM
"""
import filecmp
import glob
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
FIXTURE = os.path.join(ROOT, "tests", "data", "extract_prefab")
TOOL = os.path.join(ROOT, "tools", "extract_prefab.py")


def extract(assets, *args):
    return subprocess.run([sys.executable, TOOL, *args, "--assets", assets],
                          capture_output=True, text=True)


def check(ok, what):
    if not ok:
        sys.exit("extract_prefab: " + what)


def main():
    fireteam = sys.argv[1]
    with tempfile.TemporaryDirectory() as work:
        before, after = os.path.join(work, "before"), os.path.join(work, "after")
        shutil.copytree(FIXTURE, before)
        shutil.copytree(FIXTURE, after)
        for args in (["Menu", "Canvas/Screen", "ui/Screen"], ["Other", "Canvas/Screen", "ui/Screen"],
                     ["Menu", "Canvas", "ui/MenuCanvas"]):
            run = extract(after, *args)
            check(run.returncode == 0, " ".join(args) + " failed: " + run.stderr)
        for scene in ("Menu", "Other"):
            run = subprocess.run([sys.executable, os.path.join(HERE, "scene_dump_compare.py"),
                                  fireteam, before, after, scene], capture_output=True, text=True)
            check(run.returncode == 0, run.stdout + run.stderr)
            print(run.stdout.strip())
        written = sorted(glob.glob(os.path.join(after, "**", "*.json"), recursive=True))
        check(len(written) == 5, "expected 3 scenes and 2 prefabs, found %d files" % len(written))
        run = subprocess.run([fireteam, "validate", "--assets", after, *written],
                             capture_output=True, text=True)
        check(run.returncode == 0, "validate: " + run.stdout + run.stderr)
        run = subprocess.run([sys.executable, os.path.join(ROOT, "tools", "json_tidy.py"), "--check",
                              *written], capture_output=True, text=True)
        check(run.returncode == 0, "not tidy: " + run.stdout)
        other = open(os.path.join(after, "scenes", "Other.json"), encoding="utf-8").read()
        check('"anchored_position": [0, -120]' in other and '"enabled": false' in other,
              "the second scene's instance does not set its own position and disabled label")
        refusals = [(["Odd", "Canvas/Screen", "ui/Screen"], "other children than in the prefab"),
                    (["Odd", "Canvas/Nowhere", "ui/Nowhere"], "no object \"Canvas/Nowhere\""),
                    (["Menu", "Canvas", "ui/Again"], "already an instance")]
        for args, message in refusals:
            snapshot = os.path.join(work, "snapshot")
            shutil.rmtree(snapshot, ignore_errors=True)
            shutil.copytree(after, snapshot)
            run = extract(after, *args)
            check(run.returncode == 2 and message in run.stderr,
                  " ".join(args) + ": expected exit 2 with \"" + message + "\", got " +
                  str(run.returncode) + ": " + run.stderr)
            same = filecmp.dircmp(snapshot, after)
            check(not same.diff_files and not same.left_only and not same.right_only and
                  not same.subdirs["scenes"].diff_files, " ".join(args) + " changed files")
    print("extract_prefab: the fixture's scenes build the same objects after extraction")


if __name__ == "__main__":
    main()
