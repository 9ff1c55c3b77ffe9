#!/usr/bin/env python3
"""Makes the game's sound clips: small 16-bit mono WAV files, synthesised from tones and noise.

    python3 tools/soundgen/soundgen.py [output folder]   (default: content/sounds)

The output is the same on every run (fixed random seeds), so regenerated files only change
when this script does. Each clip stays under 30 KB, but the music (see LARGE).
"""
import math
import os
import random
import struct
import sys
import wave

MAX_BYTES = 30 * 1024


def envelope(n, rate, attack=0.005, release=0.02):
    a = max(1, int(attack * rate))
    r = max(1, int(release * rate))
    out = []
    for i in range(n):
        g = 1.0
        if i < a:
            g = i / a
        if i > n - r:
            g = min(g, (n - i) / r)
        out.append(g)
    return out


def tone(freq, seconds, rate, harmonics=(1.0,), decay=0.0):
    n = int(seconds * rate)
    out = []
    for i in range(n):
        t = i / rate
        v = sum(h * math.sin(2 * math.pi * freq * (k + 1) * t) for k, h in enumerate(harmonics))
        if decay:
            v *= math.exp(-decay * t)
        out.append(v)
    return out


def noise(seconds, rate, seed, smooth=0.0):
    """White noise through a one-pole low-pass (smooth 0..1: more is darker)."""
    rng = random.Random(seed)
    n = int(seconds * rate)
    out, y = [], 0.0
    for _ in range(n):
        x = rng.uniform(-1.0, 1.0)
        y = smooth * y + (1.0 - smooth) * x
        out.append(y)
    return out


def shape(samples, env):
    return [s * g for s, g in zip(samples, env)]


def mix(*parts):
    n = max(len(p) for p in parts)
    return [sum(p[i] for p in parts if i < len(p)) for i in range(n)]


def concat(*parts):
    out = []
    for p in parts:
        out.extend(p)
    return out


def silence(seconds, rate):
    return [0.0] * int(seconds * rate)


def normalise(samples, peak=0.8):
    top = max(1e-9, max(abs(s) for s in samples))
    return [s * peak / top for s in samples]


def note(freq, seconds, rate, decay=3.0):
    s = tone(freq, seconds, rate, harmonics=(1.0, 0.35, 0.15), decay=decay)
    return shape(s, envelope(len(s), rate, 0.004, 0.03))


# ---- the clips ----

def warning():
    rate = 22050
    beep = tone(880, 0.3, rate, harmonics=(1.0, 0.0, 0.3, 0.0, 0.12))
    return rate, shape(beep, envelope(len(beep), rate, 0.005, 0.04))


def click():
    rate = 22050
    n = noise(0.04, rate, seed=11, smooth=0.3)
    t = tone(2200, 0.04, rate, decay=90)
    s = mix([x * 0.5 for x in n], t)
    return rate, shape(s, [math.exp(-i / (0.006 * rate)) for i in range(len(s))])


def engine():
    # Every part repeats a whole number of times in 0.4 s, so the clip loops without a seam.
    rate, seconds = 11025, 0.4
    n = int(rate * seconds)
    base = 2.5  # Hz: the loop's own frequency
    rng = random.Random(7)
    rumble = [(base * k, rng.uniform(0, 2 * math.pi), 0.08 / (1 + k / 8)) for k in range(4, 60)]
    out = []
    for i in range(n):
        t = i / rate
        wobble = 1.0 + 0.15 * math.sin(2 * math.pi * 10 * t)  # 4 turns per loop
        v = math.sin(2 * math.pi * 55 * t) + 0.6 * math.sin(2 * math.pi * 110 * t) + 0.3 * math.sin(2 * math.pi * 165 * t)
        v += sum(a * math.sin(2 * math.pi * f * t + p) for f, p, a in rumble)
        out.append(v * wobble)
    return rate, out


def horn():
    rate = 11025
    n = int(0.6 * rate)
    out = []
    for i in range(n):
        t = i / rate
        v = 0.0
        for f in (349.2, 440.0):
            # A soft sawtooth from its first harmonics.
            v += sum(math.sin(2 * math.pi * f * k * t) / k for k in range(1, 7))
        out.append(v)
    return rate, shape(out, envelope(n, rate, 0.02, 0.08))


def explosion():
    rate = 11025
    s = noise(0.9, rate, seed=3, smooth=0.85)
    boom = tone(45, 0.9, rate, decay=5)
    s = mix(s, [b * 0.8 for b in boom])
    return rate, shape(s, [min(1.0, i / (0.004 * rate)) * math.exp(-i / (0.25 * rate)) for i in range(len(s))])


def cannon():
    rate = 11025
    n = int(0.6 * rate)
    thump = []
    phase = 0.0
    for i in range(n):
        t = i / rate
        f = 40 + 80 * math.exp(-t * 18)  # the pitch falls quickly
        phase += 2 * math.pi * f / rate
        thump.append(math.sin(phase) * math.exp(-t * 7))
    crack = noise(0.6, rate, seed=5, smooth=0.5)
    crack = [c * math.exp(-i / (0.05 * rate)) for i, c in enumerate(crack)]
    return rate, mix(thump, [c * 0.7 for c in crack])


def splash():
    rate = 11025
    s = noise(0.7, rate, seed=9, smooth=0.35)
    hp, prev = [], 0.0
    for x in s:  # take the lowest rumble out: water hisses
        hp.append(x - prev * 0.6)
        prev = x
    return rate, shape(hp, [min(1.0, i / (0.03 * rate)) * math.exp(-i / (0.18 * rate)) for i in range(len(hp))])


def coin():
    rate = 22050
    return rate, concat(note(987.8, 0.08, rate, decay=8), note(1318.5, 0.17, rate, decay=10))


def win():
    rate = 11025
    c5, e5, g5, c6 = 523.3, 659.3, 784.0, 1046.5
    return rate, concat(note(c5, 0.15, rate), note(e5, 0.15, rate), note(g5, 0.15, rate), note(c6, 0.45, rate, decay=2.5))


def fail():
    rate = 11025
    parts = [note(f, 0.2, rate, decay=2) for f in (392.0, 370.0, 349.2)]
    return rate, concat(*parts, note(329.6, 0.45, rate, decay=2.5))


def typing():
    rate = 11025
    rng = random.Random(13)
    out = []
    for k in range(10):
        key = noise(0.02, rate, seed=100 + k, smooth=0.2)
        key = [x * math.exp(-i / (0.004 * rate)) for i, x in enumerate(key)]
        out.extend(key)
        out.extend(silence(rng.uniform(0.05, 0.09), rate))
    return rate, out


# ---- the menu and mission music: a short tune that loops without a seam ----

BEAT = 0.5                      # seconds: 120 beats a minute
# The tune, note by note: (name, beats); "-" rests. Four bars of four beats in C major, ending on
# the leading note so that the loop's return to its first bar sounds like an answer.
MELODY = [("E5", 1), ("G5", 0.5), ("A5", 0.5), ("G5", 1), ("E5", 1),
          ("D5", 1), ("E5", 0.5), ("G5", 0.5), ("E5", 2),
          ("C5", 1), ("D5", 0.5), ("E5", 0.5), ("G5", 1), ("A5", 1),
          ("G5", 1.5), ("E5", 0.5), ("D5", 1), ("B4", 1)]
# One root note a bar, played on every beat: C, A minor, F, G.
BASS = ["C3", "A2", "F2", "G2"]
NOTE_STEPS = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}


def frequency(name):
    """A note's pitch, "A4" being 440 Hz."""
    return 440.0 * 2 ** ((NOTE_STEPS[name[0]] + 12 * (int(name[1:]) - 4)) / 12)


def music():
    rate = 11025
    bars = len(BASS)
    length = int(bars * 4 * BEAT * rate)
    out = [0.0] * length

    def lay(samples, at_seconds, gain):
        start = int(at_seconds * rate)
        for i, v in enumerate(samples):
            if start + i < length:  # each note dies out before the loop comes round
                out[start + i] += v * gain

    t = 0.0
    for name, beats in MELODY:
        if name != "-":
            lay(note(frequency(name), beats * BEAT * 0.95, rate, decay=2.5), t, 0.5)
        t += beats * BEAT
    for bar, root in enumerate(BASS):
        for beat in range(4):
            lay(note(frequency(root), BEAT * 0.9, rate, decay=5), (bar * 4 + beat) * BEAT, 0.35)
    # A soft kick on each beat and a hat between.
    for beat in range(bars * 4):
        kick = tone(60, 0.12, rate, decay=30)
        lay(kick, beat * BEAT, 0.4)
        hat = noise(0.03, rate, seed=500 + beat, smooth=0.0)
        lay([x * math.exp(-i / (0.005 * rate)) for i, x in enumerate(hat)], (beat + 0.5) * BEAT, 0.12)
    return rate, out


# Clips allowed beyond the usual size: the music is eight seconds long.
LARGE = {"music": 200 * 1024}

CLIPS = {
    "warning": warning, "click": click, "engine": engine, "horn": horn, "explosion": explosion,
    "cannon": cannon, "splash": splash, "coin": coin, "win": win, "fail": fail, "typing": typing,
    "music": music,
}


def write(path, rate, samples):
    samples = normalise(samples)
    data = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(s * 32767))))) for s in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(data)
    size = os.path.getsize(path)
    limit = LARGE.get(os.path.splitext(os.path.basename(path))[0], MAX_BYTES)
    if size > limit:
        raise SystemExit(f"{path}: {size} bytes, over the {limit} byte limit")
    return size


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "content", "sounds")
    os.makedirs(out, exist_ok=True)
    for name, make in CLIPS.items():
        rate, samples = make()
        size = write(os.path.join(out, name + ".wav"), rate, samples)
        print(f"{name}.wav  {len(samples) / rate:.2f} s  {rate} Hz  {size} bytes")


if __name__ == "__main__":
    main()
