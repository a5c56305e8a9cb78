#!/usr/bin/env python3
"""Main menu music: a calm, floating loop in D major, 60 bpm, 16 bars
(64 s). Soft pads drift through eight chords, a round bass breathes under
them, a quiet plucked arpeggio pulses in eighths with a dotted echo, and a
bell melody joins for the second half before leading back to the start.

    main_menu.py OUT.mp3
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import instruments as ins  # noqa: E402
from score import Track, chord_tones, main, transpose  # noqa: E402

BEAT = 1.0  # seconds at 60 bpm; echoes below are timed in beats

# Each chord lasts two bars: (bass root, pad voicing).
CHORDS = [
    ("D2", ["A3", "C#4", "E4", "F#4"]),   # Dmaj9
    ("B2", ["F#3", "A3", "D4", "E4"]),    # Bm7 add 11
    ("G2", ["F#3", "A3", "B3", "D4"]),    # Gmaj9
    ("A2", ["E3", "G3", "A3", "D4"]),     # A7sus4
    ("F#2", ["E3", "A3", "C#4", "E4"]),   # F#m7
    ("E2", ["G3", "B3", "D4", "F#4"]),    # Em9
    ("G2", ["F#3", "B3", "D4", "E4"]),    # Gmaj7 add 13
    ("A2", ["E3", "G3", "B3", "D4"]),     # A11, back to D
]

# The bell melody of the second half: (beat, beats, note).
MELODY = [
    (32, 2, "A5"), (34, 1, "F#5"), (35, 3, "E5"), (38, 2, "C#5"),
    (40, 2, "B4"), (42, 1, "D5"), (43, 1, "E5"), (44, 4, "F#5"),
    (48, 2, "D5"), (50, 1, "B4"), (51, 3, "A4"), (54, 2, "B4"),
    (56, 3, "E5"), (59, 1, "D5"), (60, 4, "E5"),
]

ARPEGGIO = [0, 2, 1, 3, 2, 4, 3, 1]  # steps through the chord, per eighth


def compose():
    track = Track(bpm=60, bars=16)
    pads = track.voice("pad", ins.pad, volume=0.55, ring=2.0,
                       effects=["lowpass", "2400", "chorus", "0.7", "0.9", "55", "0.4", "0.25", "2", "-t"])
    bass = track.voice("bass", ins.bass, volume=0.35, pan=-0.1, effects=["lowpass", "420"])
    arp = track.voice("arp", ins.pluck, volume=0.45, pan=0.35, ring=0.8,
                      effects=["lowpass", "3000", "echo", "0.8", "0.8", str(int(750 * BEAT)), "0.3"])
    bells = track.voice("bell", ins.bell, volume=0.4, pan=-0.3, ring=1.5,
                        effects=["echo", "0.8", "0.8", str(int(1500 * BEAT)), "0.25"])

    for i, (root, voicing) in enumerate(CHORDS):
        at = i * 8
        pads.add(at, 8, voicing)
        fifth = transpose(root, 7)
        for bar in (0, 4):
            bass.add(at + bar, 3, root).add(at + bar + 3, 1, fifth)
        upper = [transpose(p, 12) for p in voicing]
        for step, idx in enumerate(ARPEGGIO * 2):
            arp.add(at + step * 0.5, 0.5, chord_tones(upper, idx))
    for beat, beats, note in MELODY:
        bells.add(beat, beats, note)
    return track


if __name__ == "__main__":
    main(compose(), rms_db=-22)
