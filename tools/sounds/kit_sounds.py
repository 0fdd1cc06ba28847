"""The shooter kit's sounds: rifles, the pistol, reloading, the knife, hits, footsteps and
voices. Made from the building blocks in synth.py; make_sounds.py writes them."""
import random

from synth import (RATE, band, concat, gain, highpass, lowpass, mix, noise, offset, resonate,
                   shaped, silence, soft_clip, tone, voiced)


def _decay(rate):
    """An envelope (of the fraction 0..1) falling exponentially-ish with `rate`."""
    return lambda f: (1 - f) ** rate


def _click(freq, volume=0.5, seed=1, seconds=0.025):
    """A small metallic click: a noise tick and a short ringing partial."""
    tick = highpass(noise(seconds * 0.4, volume, attack=0.0005, release=seconds * 0.35, seed=seed),
                    2000)
    ring = tone(freq, seconds, volume * 0.6, attack=0.0005, release=seconds * 0.9,
                harmonics=(1.0, 0.0, 0.4, 0.0, 0.2))
    return mix(tick, ring)


def _slide(seconds, volume=0.25, seed=1, low=800, high=4000):
    """Metal sliding on metal: banded noise with a rough grain."""
    rng = random.Random(seed)
    grain = [0.6 + 0.4 * rng.random() for _ in range(int(seconds * RATE))]
    body = band(noise(seconds, volume, attack=0.01, release=seconds * 0.4, seed=seed), low, high)
    return [a * b for a, b in zip(body, grain)]


def _gunshot(seed, boom_hz, crack_cut, tail_cut, seconds, drive):
    crack = shaped(highpass(noise(0.03, 1.0, attack=0.0003, release=0.02, seed=seed), crack_cut),
                   _decay(2))
    blast = shaped(lowpass(noise(seconds * 0.5, 0.9, attack=0.0005, release=seconds * 0.4,
                                 seed=seed + 1), 3500), _decay(3))
    boom = tone(boom_hz, seconds * 0.6, 0.9, attack=0.001, release=seconds * 0.5,
                freq_end=boom_hz * 0.4, harmonics=(1.0, 0.3))
    tail = shaped(lowpass(noise(seconds, 0.35, attack=0.01, release=seconds * 0.8, seed=seed + 2),
                          tail_cut), _decay(2))
    return soft_clip(mix(crack, blast, boom, tail), drive)


def rifle_shot():
    # The player's rifle: a close, punchy crack and boom.
    return _gunshot(seed=11, boom_hz=140, crack_cut=2500, tail_cut=900, seconds=0.45, drive=2.2)


def pistol_shot():
    # The player's pistol: a sharper, shorter crack with a higher boom, and the
    # slide slamming home just after.
    shot = _gunshot(seed=41, boom_hz=190, crack_cut=3200, tail_cut=1200, seconds=0.3, drive=2.6)
    return mix(shot, offset(_click(2600, 0.25, seed=42), 0.06))


def rifle_shot_npc():
    # A soldier's rifle: a duller crack, a deeper boom and a longer tail.
    return _gunshot(seed=23, boom_hz=105, crack_cut=1500, tail_cut=600, seconds=0.55, drive=1.6)


def reload():
    # Magazine out (release click, slide), a pause, magazine in (slide, seat),
    # then the charging handle pulled and released: about two seconds.
    parts = [
        offset(_click(2100, 0.45, seed=31), 0.10),
        offset(_slide(0.16, 0.22, seed=32), 0.16),
        offset(_slide(0.12, 0.2, seed=33, low=600, high=3000), 0.95),
        offset(mix(_click(1500, 0.6, seed=34, seconds=0.035),
                   tone(180, 0.06, 0.4, attack=0.001, release=0.05)), 1.10),
        offset(_click(2600, 0.35, seed=35), 1.18),
        offset(_slide(0.14, 0.25, seed=36, low=1000, high=5000), 1.55),
        offset(mix(_click(1800, 0.7, seed=37, seconds=0.04),
                   tone(220, 0.05, 0.35, attack=0.001, release=0.04)), 1.75),
    ]
    return mix(*parts) + silence(0.15)


def dry_fire():
    # The hammer falls on an empty chamber: one dry, small click and no shot.
    return mix(_click(3200, 0.5, seed=38, seconds=0.02),
               offset(_click(1400, 0.25, seed=39, seconds=0.02), 0.012)) + silence(0.05)


def kill_confirm():
    # A kill: a short, bright two-note chime over the hit, unlike any hit sound.
    first = tone(1320, 0.07, 0.35, attack=0.002, release=0.05, harmonics=(1.0, 0.0, 0.25))
    second = tone(1760, 0.12, 0.35, attack=0.002, release=0.1, harmonics=(1.0, 0.0, 0.25))
    return mix(first, offset(second, 0.06)) + silence(0.03)


def weapon_switch():
    # Cloth rustle and a latch: the weapon changes hands.
    rustle = band(noise(0.2, 0.25, attack=0.04, release=0.1, seed=41), 300, 2500)
    return mix(rustle, offset(_click(1900, 0.55, seed=42), 0.18),
               offset(_click(1200, 0.35, seed=43), 0.24)) + silence(0.03)


def knife_swing():
    # A whoosh whose pitch sweeps up and back down.
    n = noise(0.3, 0.8, attack=0.08, release=0.12, seed=51)
    swept = resonate(n, lambda t: 600 + 2400 * (1 - abs(t / 0.3 * 2 - 1)), 2.0)
    return gain(swept, 1.5)


def hit_flesh():
    # A soft, wet thud.
    thud = tone(95, 0.16, 0.8, attack=0.001, release=0.13, freq_end=55)
    slap = lowpass(noise(0.08, 0.7, attack=0.0005, release=0.07, seed=61), 1200)
    return mix(thud, slap)


def hit_wall():
    # A bullet on stone or concrete: a sharp crack and falling grit.
    crack = highpass(noise(0.02, 0.9, attack=0.0003, release=0.018, seed=71), 1500)
    knock = tone(700, 0.05, 0.35, attack=0.0005, release=0.04, freq_end=420)
    grit = offset(band(noise(0.2, 0.22, attack=0.01, release=0.15, seed=72), 1500, 6000), 0.02)
    return mix(crack, knock, grit)


def _footstep(seed, thump_hz, grit_cut, seconds):
    heel = tone(thump_hz, seconds * 0.6, 0.55, attack=0.002, release=seconds * 0.5,
                freq_end=thump_hz * 0.6)
    scuff = band(noise(seconds, 0.45, attack=0.003, release=seconds * 0.8, seed=seed), 400,
                 grit_cut)
    toe = offset(band(noise(seconds * 0.4, 0.25, attack=0.002, release=seconds * 0.3,
                            seed=seed + 5), 600, grit_cut), seconds * 0.35)
    return gain(mix(heel, scuff, toe), 0.6)


def footstep(k):
    settings = [(81, 70, 3000, 0.13), (82, 80, 3600, 0.12), (83, 64, 2600, 0.15),
                (84, 76, 3300, 0.14)]
    seed, hz, cut, seconds = settings[k - 1]
    return lambda: _footstep(seed, hz, cut, seconds)


def player_hurt():
    # A short pained grunt over a body blow.
    grunt = voiced(0.3, [(0, 150), (0.1, 165), (0.3, 110)], [(0, "uh"), (0.3, "a")], 0.7,
                   breath=0.3, attack=0.01, release=0.12, seed=91)
    return mix(hit_flesh(), offset(grunt, 0.02))


def player_death():
    # A long falling groan, then the body hits the ground.
    groan = voiced(0.9, [(0, 170), (0.2, 150), (0.9, 80)], [(0, "a"), (0.5, "uh"), (0.9, "o")],
                   0.7, breath=0.35, attack=0.02, release=0.4, seed=92)
    fall = offset(mix(tone(70, 0.25, 0.7, attack=0.002, release=0.2, freq_end=40),
                      lowpass(noise(0.2, 0.4, release=0.18, seed=93), 800)), 0.85)
    return mix(groan, fall)


def _radio(track, seed):
    """A field radio: a narrow band, overdriven, with hiss and a squelch each end."""
    narrow = soft_clip(band(track, 350, 2800), 3.0)
    hiss = band(noise(len(narrow) / RATE, 0.05, attack=0.01, release=0.01, seed=seed), 1000, 5000)
    squelch = band(noise(0.05, 0.35, attack=0.001, release=0.03, seed=seed + 1), 800, 4000)
    body = mix(gain(narrow, 0.8), hiss)
    return concat(squelch, body, squelch)


def _shout(syllables, seed, pitch_scale):
    """Syllables of a shout: (vowel glide, seconds, pitch points) each with a
    consonant burst in front, joined with short gaps."""
    parts = []
    for k, (vowels, seconds, pitch) in enumerate(syllables):
        burst = band(noise(0.03, 0.4, attack=0.002, release=0.02, seed=seed + k), 1500, 6000)
        vowel = voiced(seconds, [(t, p * pitch_scale) for t, p in pitch], vowels, 0.8,
                       breath=0.2, attack=0.015, release=0.05, seed=seed + 10 + k)
        parts += [burst, vowel, silence(0.035)]
    return concat(*parts)


def voice_enemy():
    # An enemy soldier shouts over the radio: three hard syllables.
    shout = _shout([([(0, "a"), (0.14, "e")], 0.14, [(0, 210), (0.14, 230)]),
                    ([(0, "o"), (0.12, "a")], 0.12, [(0, 240), (0.12, 220)]),
                    ([(0, "a"), (0.25, "uh")], 0.25, [(0, 250), (0.25, 170)])], 101, 1.0)
    return _radio(shout, 111)


def voice_friend():
    # A friendly soldier calls out: two syllables, lower, a cleaner radio.
    shout = _shout([([(0, "e"), (0.16, "i")], 0.16, [(0, 160), (0.16, 180)]),
                    ([(0, "o"), (0.3, "u")], 0.3, [(0, 185), (0.3, 130)])], 121, 1.0)
    return _radio(shout, 131)


def enemy_death():
    # A sharp cry cut short.
    cry = voiced(0.55, [(0, 260), (0.08, 300), (0.55, 140)], [(0, "a"), (0.55, "uh")], 0.8,
                 breath=0.3, attack=0.008, release=0.25, seed=141)
    return soft_clip(cry, 1.5)


def friend_death():
    # A lower groan that trails off.
    groan = voiced(0.75, [(0, 190), (0.15, 175), (0.75, 95)], [(0, "o"), (0.4, "a"), (0.75, "uh")],
                   0.75, breath=0.4, attack=0.015, release=0.35, seed=151)
    return groan


def grenade_blast():
    # A grenade going off: a hard crack, a deep falling boom and a long rumble.
    crack = shaped(highpass(noise(0.04, 1.0, attack=0.0003, release=0.03, seed=201), 1800),
                   _decay(2))
    blast = shaped(lowpass(noise(0.6, 1.0, attack=0.001, release=0.5, seed=202), 2500), _decay(2))
    boom = tone(70, 0.9, 1.0, attack=0.002, release=0.8, freq_end=28, harmonics=(1.0, 0.4, 0.15))
    rumble = shaped(lowpass(noise(1.6, 0.45, attack=0.05, release=1.3, seed=203), 300), _decay(1.5))
    return soft_clip(mix(crack, blast, boom, rumble), 2.6)


def grenade_throw():
    # The pin's ping and a short whoosh of the arm.
    ping = _click(3200, 0.45, seed=211, seconds=0.05)
    n = noise(0.22, 0.6, attack=0.05, release=0.1, seed=212)
    whoosh = resonate(n, lambda t: 500 + 1500 * (1 - abs(t / 0.22 * 2 - 1)), 2.0)
    return mix(ping, offset(whoosh, 0.06))


def pickup_ammo():
    # Magazines taken: two metal clacks.
    return mix(_click(1700, 0.6, seed=221, seconds=0.04),
               offset(_click(1300, 0.55, seed=222, seconds=0.05), 0.09),
               offset(_slide(0.1, 0.15, seed=223), 0.02))


def pickup_health():
    # A medical kit taken: a soft rising two-note chime over a rustle.
    chime = mix(tone(784, 0.16, 0.35, attack=0.005, release=0.12),
                offset(tone(1175, 0.22, 0.35, attack=0.005, release=0.18), 0.1))
    rustle = band(noise(0.18, 0.18, attack=0.03, release=0.1, seed=231), 400, 3000)
    return mix(chime, rustle)


CLIPS = {
    "rifle_shot": rifle_shot,
    "rifle_shot_npc": rifle_shot_npc,
    "pistol_shot": pistol_shot,
    "reload": reload,
    "dry_fire": dry_fire,
    "kill_confirm": kill_confirm,
    "weapon_switch": weapon_switch,
    "knife_swing": knife_swing,
    "hit_flesh": hit_flesh,
    "hit_wall": hit_wall,
    "footstep1": footstep(1),
    "footstep2": footstep(2),
    "footstep3": footstep(3),
    "footstep4": footstep(4),
    "player_hurt": player_hurt,
    "player_death": player_death,
    "voice_enemy": voice_enemy,
    "voice_friend": voice_friend,
    "enemy_death": enemy_death,
    "friend_death": friend_death,
    "grenade_blast": grenade_blast,
    "grenade_throw": grenade_throw,
    "pickup_ammo": pickup_ammo,
    "pickup_health": pickup_health,
}
