#!/usr/bin/env python3
"""In-game music: a driving loop in A minor, 120 bpm, 32 bars (64 s).
A soft kick on every beat and a ticking off-beat keep the pulse, an
eighth-note bass pushes underneath, brighter pads carry the chords and a
plucked arpeggio runs in eighths, then in sixteenths for the second half,
where a bell melody joins. The last chord, E, leads back into the opening
A minor.

    in_game.py OUT.mp3
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import instruments as ins  # noqa: E402
from score import Track, chord_tones, main, transpose  # noqa: E402

# Each chord lasts two bars: (bass root, pad voicing).
AM9 = ("A2", ["E3", "G3", "B3", "C4"])
FMAJ7 = ("F2", ["F3", "A3", "C4", "E4"])
CADD9 = ("C3", ["E3", "G3", "C4", "D4"])
G6 = ("G2", ["E3", "G3", "B3", "D4"])
DM9 = ("D3", ["F3", "A3", "C4", "E4"])
ESUS = ("E2", ["E3", "A3", "B3", "D4"])
E7 = ("E2", ["E3", "G#3", "B3", "D4"])
CHORDS = [AM9, FMAJ7, CADD9, G6, AM9, FMAJ7, DM9, ESUS,
          AM9, FMAJ7, CADD9, G6, DM9, FMAJ7, G6, E7]

# The bell melody of the second half, per two-bar chord from beat 64:
# (beat within the chord, beats, note).
MELODY = [
    [(0, 1.5, "E5"), (1.5, 0.5, "G5"), (2, 2, "A5"), (4, 1, "G5"), (5, 3, "E5")],
    [(0, 1.5, "C5"), (1.5, 0.5, "E5"), (2, 2, "F5"), (4, 4, "A5")],
    [(0, 2, "G5"), (2, 1, "E5"), (3, 1, "D5"), (4, 4, "E5")],
    [(0, 1.5, "D5"), (1.5, 0.5, "E5"), (2, 2, "G5"), (4, 4, "B4")],
    [(0, 2, "A5"), (2, 1, "F5"), (3, 1, "E5"), (4, 4, "D5")],
    [(0, 1.5, "C5"), (1.5, 0.5, "E5"), (2, 2, "A5"), (4, 4, "G5")],
    [(0, 1, "B4"), (1, 1, "D5"), (2, 1, "E5"), (3, 1, "G5"), (4, 2, "A5"), (6, 2, "G5")],
    [(0, 2, "G#5"), (2, 2, "B5"), (4, 4, "E5")],
]

BASS_BAR = [0, 0, 12, 0, 7, 0, 12, 7]          # semitones over the root, per eighth
ARPEGGIO = [0, 1, 2, 3, 4, 3, 2, 1]            # steps through the chord


def compose():
    track = Track(bpm=120, bars=32)
    kick = track.voice("kick", ins.kick, volume=0.45)
    ticks = track.voice("tick", ins.tick, volume=0.12, pan=0.25, effects=["highpass", "7000"])
    bass = track.voice("bass", ins.bass, volume=0.4, effects=["lowpass", "650"])
    pads = track.voice("pad", lambda s, f: ins.pad(s, f, wave="sawtooth", attack=0.4, release=0.8),
                       volume=0.35, ring=0.8,
                       effects=["lowpass", "1800", "chorus", "0.7", "0.9", "55", "0.4", "0.25", "2", "-t"])
    arp = track.voice("arp", ins.pluck, volume=0.45, pan=-0.3, ring=0.4,
                      effects=["lowpass", "4500", "echo", "0.8", "0.8", "375", "0.25"])
    bells = track.voice("bell", ins.bell, volume=0.3, pan=0.2, ring=0.6,
                        effects=["echo", "0.8", "0.8", "375", "0.3"])

    for i, (root, voicing) in enumerate(CHORDS):
        at = i * 8
        pads.add(at, 8, voicing)
        for bar in (0, 4):
            for step, semis in enumerate(BASS_BAR):
                bass.add(at + bar + step * 0.5, 0.4, transpose(root, semis))
        for beat in range(8):
            kick.add(at + beat, 0.4, "C2")
            ticks.add(at + beat + 0.5, 0.12, "C2")
        upper = [transpose(p, 12) for p in voicing]
        step_beats = 0.5 if i < 8 else 0.25
        for step in range(int(8 / step_beats)):
            arp.add(at + step * step_beats, step_beats, chord_tones(upper, ARPEGGIO[step % 8]))
    for i, phrase in enumerate(MELODY):
        for beat, beats, note in phrase:
            bells.add(64 + i * 8 + beat, beats, note)
    return track


if __name__ == "__main__":
    main(compose(), rms_db=-21)
