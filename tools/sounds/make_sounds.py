#!/usr/bin/env python3
"""Synthesises the game's sounds into assets/sounds/ as 16-bit PCM mono WAVs.

The interface sounds are made here, the shooter kit's in kit_sounds.py, both
from sine waves, envelopes, filters and seeded noise (synth.py), so the output
is the same on every run. Run from anywhere:

    python3 tools/sounds/make_sounds.py            # writes assets/sounds/*.wav
    python3 tools/sounds/make_sounds.py --out DIR  # somewhere else
    python3 tools/sounds/make_sounds.py --check    # exit 1 when a shipped file is stale
"""
import argparse
import io
import os
import random
import struct
import sys
import wave

sys.dont_write_bytecode = True  # leave no cache beside the tool
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import kit_sounds  # noqa: E402
from synth import RATE, concat, mix, noise, note, offset, silence, tone  # noqa: E402


# --- the clips ---------------------------------------------------------------

def button():
    # The plain interface click: a short bright blip.
    return tone(1320, 0.07, 0.5, harmonics=(1.0, 0.3))


def button1():
    # Marker reached: two rising blips.
    return concat(tone(660, 0.06, 0.45), silence(0.02), tone(990, 0.08, 0.45))


def button2():
    # Gameplay panel buttons: a low soft click over a noise tick.
    return mix(tone(520, 0.08, 0.5, harmonics=(1.0, 0.5, 0.2)), noise(0.02, 0.25, seed=2))


def button6():
    # Team selection: an upward chirp.
    return tone(400, 0.16, 0.45, freq_end=1200, release=0.05, harmonics=(1.0, 0.25))


def button11():
    # Playing a level: a quick major arpeggio that rings into a chord.
    chord = [note("C5"), note("E5"), note("G5"), note("C6")]
    parts = [offset(tone(f, 0.36 - 0.06 * k, 0.22, release=0.15, harmonics=(1.0, 0.2)), 0.06 * k)
             for k, f in enumerate(chord)]
    return mix(*parts)


def game_over():
    # Level failed: a slow falling minor line with a low drone under it.
    line = ["A4", "F4", "D4", "A3"]
    melody = concat(*[tone(note(n), 0.38, 0.35, release=0.12, harmonics=(1.0, 0.4, 0.15))
                      for n in line])
    drone = tone(note("D2"), len(melody) / RATE + 0.3, 0.25, attack=0.2, release=0.6,
                 harmonics=(1.0, 0.6, 0.3))
    return mix(melody, drone)


def fireinhole():
    # Grenade out: a whoosh of filtered noise and a low thump.
    whoosh = noise(0.45, 0.35, attack=0.15, release=0.2, seed=3, lowpass=0.6)
    thump = offset(tone(70, 0.3, 0.7, freq_end=40, release=0.2), 0.35)
    crack = offset(noise(0.25, 0.5, release=0.2, seed=4, lowpass=0.85), 0.35)
    return mix(whoosh, thump, crack)


def bombplanted():
    # Charge armed: two sharp electronic beeps.
    beep = tone(1760, 0.1, 0.45, attack=0.002, release=0.01, harmonics=(1.0, 0.0, 0.3))
    return concat(beep, silence(0.12), beep, silence(0.05))


def typing():
    # Keyboard: a train of short clicks at uneven intervals.
    rng = random.Random(5)
    out = []
    t = 0.0
    while t < 0.7:
        click = mix(noise(0.012, 0.45, release=0.01, seed=rng.randint(0, 10000)),
                    tone(rng.uniform(1800, 2600), 0.012, 0.2, attack=0.001, release=0.008))
        out = mix(out, offset(click, t)) if out else offset(click, t)
        t += rng.uniform(0.05, 0.11)
    return out + silence(0.02)


def music():
    # A four-bar loop: bass and a soft pad over A minor, F, C, G; 4 seconds,
    # the end fades into the start so it loops without a click.
    bars = [("A2", ["A3", "C4", "E4"]), ("F2", ["F3", "A3", "C4"]),
            ("C3", ["C4", "E4", "G4"]), ("G2", ["G3", "B3", "D4"])]
    out = []
    for bass, pad in bars:
        b = concat(tone(note(bass), 0.5, 0.3, release=0.1, harmonics=(1.0, 0.5)),
                   tone(note(bass), 0.5, 0.22, release=0.1, harmonics=(1.0, 0.5)))
        p = mix(*[tone(note(n), 1.0, 0.1, attack=0.15, release=0.3) for n in pad])
        out.extend(mix(b, p))
    return out


def music_level():
    # The levels' loop: a driving eighth-note bass under a low pad, D minor,
    # B flat, C, A; 4 seconds, looping like the menu's.
    bars = [("D2", ["D3", "F3", "A3"]), ("A#1", ["A#2", "D3", "F3"]),
            ("C2", ["C3", "E3", "G3"]), ("A1", ["A2", "C#3", "E3"])]
    out = []
    for bass, pad in bars:
        b = concat(*[tone(note(bass), 0.125, 0.32 if k % 2 == 0 else 0.2, release=0.04,
                          harmonics=(1.0, 0.6, 0.3)) for k in range(8)])
        p = mix(*[tone(note(n), 1.0, 0.08, attack=0.1, release=0.3) for n in pad])
        out.extend(mix(b, p))
    return out


CLIPS = {
    "Button": button,
    "Button1": button1,
    "Button2": button2,
    "Button6": button6,
    "Button11": button11,
    "GameOver": game_over,
    "fireinhole": fireinhole,
    "bombplanted": bombplanted,
    "typing": typing,
    "music": music,
    "music_level": music_level,
}
CLIPS.update(kit_sounds.CLIPS)


def wav_bytes(samples):
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = 0.9 / peak if peak > 0.9 else 1.0
    frames = b"".join(struct.pack("<h", int(round(max(-1.0, min(1.0, s * scale)) * 32767)))
                      for s in samples)
    out = io.BytesIO()
    with wave.open(out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)
    return out.getvalue()


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.normpath(os.path.join(here, "..", "..", "assets", "sounds"))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=default_out, help="output folder (default: %(default)s)")
    parser.add_argument("--check", action="store_true",
                        help="write nothing; exit 1 when a file in the folder differs")
    args = parser.parse_args()
    if not args.check:
        os.makedirs(args.out, exist_ok=True)
    stale = []
    for name, make in CLIPS.items():
        samples = make()
        data = wav_bytes(samples)
        path = os.path.join(args.out, name + ".wav")
        if args.check:
            try:
                with open(path, "rb") as f:
                    same = f.read() == data
            except OSError:
                same = False
            if not same:
                stale.append(path)
            continue
        with open(path, "wb") as f:
            f.write(data)
        print("%-14s %5.2f s  %s" % (name, len(samples) / RATE, path))
    if args.check:
        for path in stale:
            print("stale: " + path)
        sys.exit(1 if stale else 0)


if __name__ == "__main__":
    main()
