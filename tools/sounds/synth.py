"""Building blocks of the synthesised sounds: tones, seeded noise, envelopes,
filters and a small formant voice. Everything is plain lists of float samples
at RATE (mono, -1..1 before the writer's normalisation); every random source is
seeded, so the output is the same on every run."""
import math
import random

RATE = 22050


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def envelope(n, attack, release):
    """Linear attack and exponential-ish release over n samples (times in seconds)."""
    a = max(1, int(attack * RATE))
    r = max(1, int(release * RATE))
    out = []
    for i in range(n):
        g = 1.0
        if i < a:
            g = i / a
        left = n - i
        if left < r:
            g *= (left / r) ** 2
        out.append(g)
    return out


def tone(freq, seconds, volume=0.5, attack=0.004, release=0.03, harmonics=(1.0,), freq_end=None):
    """A tone (optionally gliding to freq_end) with a few harmonics."""
    n = int(seconds * RATE)
    env = envelope(n, attack, release)
    out = []
    phase = 0.0
    total = sum(harmonics)
    for i in range(n):
        f = freq if freq_end is None else freq + (freq_end - freq) * i / n
        phase += 2 * math.pi * f / RATE
        s = sum(h * math.sin(phase * (k + 1)) for k, h in enumerate(harmonics)) / total
        out.append(s * env[i] * volume)
    return out


def noise(seconds, volume=0.5, attack=0.002, release=0.1, seed=1, lowpass=0.0):
    """Seeded white noise; lowpass in 0..1 smooths it (0 none, 0.95 a dull rumble)."""
    rng = random.Random(seed)
    n = int(seconds * RATE)
    env = envelope(n, attack, release)
    out = []
    y = 0.0
    for i in range(n):
        x = rng.uniform(-1.0, 1.0)
        y = lowpass * y + (1.0 - lowpass) * x
        out.append(y * env[i] * volume)
    return out


def mix(*tracks):
    n = max(len(t) for t in tracks)
    out = [0.0] * n
    for t in tracks:
        for i, s in enumerate(t):
            out[i] += s
    return out


def concat(*parts):
    out = []
    for p in parts:
        out.extend(p)
    return out


def offset(track, seconds):
    return silence(seconds) + track


def note(name):
    """Frequency of a note like 'A4', 'C#5'."""
    names = {"C": -9, "C#": -8, "D": -7, "D#": -6, "E": -5, "F": -4, "F#": -3, "G": -2,
             "G#": -1, "A": 0, "A#": 1, "B": 2}
    pitch, octave = name[:-1], int(name[-1])
    return 440.0 * 2 ** ((names[pitch] + 12 * (octave - 4)) / 12)


def gain(track, g):
    return [s * g for s in track]


def lowpass(track, cutoff):
    """One-pole low-pass at `cutoff` Hz."""
    a = math.exp(-2 * math.pi * cutoff / RATE)
    out, y = [], 0.0
    for x in track:
        y = (1 - a) * x + a * y
        out.append(y)
    return out


def highpass(track, cutoff):
    """One-pole high-pass at `cutoff` Hz (the track minus its low-passed self)."""
    return [x - y for x, y in zip(track, lowpass(track, cutoff))]


def band(track, low, high, passes=2):
    """A rough band between `low` and `high` Hz: repeated one-pole filters."""
    for _ in range(passes):
        track = lowpass(highpass(track, low), high)
    return track


def resonate(track, freqs, q):
    """A band-pass biquad (0 dB at its peak) whose centre follows `freqs`, a
    function of the time in seconds; coefficients are refreshed every 32 samples."""
    out = []
    x1 = x2 = y1 = y2 = 0.0
    b0 = a1 = a2 = 0.0
    for i, x in enumerate(track):
        if i % 32 == 0:
            f = min(max(freqs(i / RATE), 20.0), RATE * 0.45)
            w = 2 * math.pi * f / RATE
            alpha = math.sin(w) / (2 * q)
            norm = 1 + alpha
            b0 = alpha / norm
            a1 = -2 * math.cos(w) / norm
            a2 = (1 - alpha) / norm
        y = b0 * x - b0 * x2 - a1 * y1 - a2 * y2
        x2, x1 = x1, x
        y2, y1 = y1, y
        out.append(y)
    return out


def soft_clip(track, drive):
    """tanh saturation: louder and rougher as `drive` grows."""
    k = math.tanh(drive)
    return [math.tanh(s * drive) / k for s in track]


def shaped(track, env):
    """Multiplies a track by an envelope given as a function of the fraction 0..1."""
    n = len(track)
    return [s * env(i / max(1, n - 1)) for i, s in enumerate(track)]


# Formant frequencies (F1, F2, F3) of a few vowels, a grown man's voice.
VOWELS = {
    "a": (750, 1200, 2500),
    "e": (500, 1750, 2500),
    "i": (300, 2200, 2900),
    "o": (480, 850, 2400),
    "u": (350, 750, 2300),
    "uh": (600, 1050, 2400),
}


def _glide(points, t):
    """Linear interpolation in a list of (time, value) points."""
    if t <= points[0][0]:
        return points[0][1]
    for (t0, v0), (t1, v1) in zip(points, points[1:]):
        if t <= t1:
            return v0 + (v1 - v0) * (t - t0) / max(1e-9, t1 - t0)
    return points[-1][1]


def voiced(seconds, pitch, vowels, volume=0.5, breath=0.15, attack=0.02, release=0.08, seed=1,
           jitter=0.02):
    """A voiced sound: a buzzing source at `pitch` (a list of (time, Hz) points)
    through three formant resonators following `vowels` (a list of (time, vowel
    name) points), plus a little breath noise."""
    rng = random.Random(seed)
    n = int(seconds * RATE)
    src = []
    phase = 0.0
    wobble = 0.0
    for i in range(n):
        t = i / RATE
        wobble = 0.995 * wobble + 0.005 * rng.uniform(-1, 1)
        f0 = _glide(pitch, t) * (1 + jitter * 8 * wobble + 0.01 * math.sin(2 * math.pi * 5.5 * t))
        phase = (phase + f0 / RATE) % 1.0
        # A glottal-ish pulse: a falling ramp with a soft corner.
        pulse = (1 - 2 * phase) ** 3
        src.append(pulse + breath * rng.uniform(-1, 1))

    def formant(k):
        pts = [(tt, VOWELS[v][k]) for tt, v in vowels]
        return lambda t: _glide(pts, t)

    f1 = resonate(src, formant(0), 5.0)
    f2 = resonate(src, formant(1), 8.0)
    f3 = resonate(src, formant(2), 10.0)
    out = [a + 0.6 * b + 0.3 * c for a, b, c in zip(f1, f2, f3)]
    env = envelope(n, attack, release)
    peak = max(1e-9, max(abs(s) for s in out))
    return [s / peak * e * volume for s, e in zip(out, env)]
