"""Writes the music tracks down as notes and renders them with sox.

A track is a tempo, a length in bars and a few voices. Each voice is a list
of notes (start and length in beats, one or more pitches) and an instrument:
the sox synth arguments for one note. Rendering turns every voice into a
mono WAV (one sox call per lane of notes that do not overlap, the notes
joined with sox's ':' effect chains), pans and mixes the voices into stereo,
adds the room, and levels and encodes the result with level.sh.

Tracks loop: the track is rendered once more after its own end (from a
lead-in long enough for any note, its ring and the room's tail), and the
second pass is kept. Its beginning then already holds the ringing tails and
echoes of the track's end, so the loop has no seam.
"""
import math
import os
import shutil
import subprocess
import sys
import tempfile

RATE = 44100
TOOLS = os.path.dirname(os.path.abspath(__file__))
SCRATCH = ["-r", str(RATE), "-c", "1", "-e", "floating-point", "-b", "32"]

_NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def hz(name):
    """Frequency of a note name such as "A4", "F#3" or "Bb2" (A4 = 440 Hz)."""
    semitone = _NAMES[name[0]]
    rest = name[1:]
    while rest and rest[0] in "#b":
        semitone += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    midi = 12 * (int(rest) + 1) + semitone
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


class Note:
    def __init__(self, beat, beats, pitch):
        self.beat = beat
        self.beats = beats
        self.pitch = pitch


class Voice:
    """Notes played by one instrument.

    instrument(seconds, freq) describes one note: a list of (waveform,
    frequency) tones, which sox's synth averages pairwise in order (so a
    later tone weighs as much as all before it), and the sox effects that
    shape the note (its envelope). `ring` is how long a note may sound past
    its written length, in seconds; `effects` are sox effects on the whole
    voice; `volume` is the voice's peak level in the mix; `pan` runs from
    -1 (left) to 1 (right).
    """

    def __init__(self, name, instrument, volume, pan=0.0, ring=0.0, effects=()):
        self.name = name
        self.instrument = instrument
        self.volume = volume
        self.pan = pan
        self.ring = ring
        self.effects = list(effects)
        self.notes = []

    def add(self, beat, beats, pitches):
        """A note, or a chord when pitches is a list of note names."""
        for p in [pitches] if isinstance(pitches, str) else pitches:
            self.notes.append(Note(beat, beats, p))
        return self


class Track:
    def __init__(self, bpm, bars, beats_per_bar=4):
        self.beat_seconds = 60.0 / bpm
        self.beats = bars * beats_per_bar
        self.voices = []
        self.room = ["reverb", "50", "50", "100", "100", "0", "-3"]

    def voice(self, *args, **kwargs):
        v = Voice(*args, **kwargs)
        self.voices.append(v)
        return v

    def samples(self, beats):
        return int(round(beats * self.beat_seconds * RATE))

    def render(self, out_mp3, rms_db, quality=4):
        work = tempfile.mkdtemp(prefix="tessivar-music-")
        try:
            self._render(work, out_mp3, rms_db, quality)
        finally:
            shutil.rmtree(work, ignore_errors=True)

    # --- rendering ---------------------------------------------------

    # Seconds that echoes and the room keep sounding after a note ends.
    TAIL = 4.0

    def _render(self, work, out_mp3, rms_db, quality):
        period = self.samples(self.beats)
        # Only the last notes of the first pass sound into the second, so
        # the first pass starts just early enough for the longest of them.
        longest = max(self.samples(n.beats) + int(round(v.ring * RATE))
                      for v in self.voices for n in v.notes)
        lead = min(period, longest + int(self.TAIL * RATE))
        total = lead + period
        stems = []
        for v in self.voices:
            stems.append(self._render_voice(work, v, lead, total))
        dry = os.path.join(work, "dry.wav")
        # Merge the mono stems into channels, then fold them into left and
        # right by each voice's pan and volume (equal-power panning).
        left, right = [], []
        for i, v in enumerate(self.voices, start=1):
            angle = (v.pan + 1.0) * math.pi / 4.0
            left.append("%dv%.4f" % (i, v.volume * math.cos(angle)))
            right.append("%dv%.4f" % (i, v.volume * math.sin(angle)))
        merge = ["-M"] if len(stems) > 1 else []
        sox(merge + stems + ["-e", "floating-point", "-b", "32", dry,
                             "remix", "-m", ",".join(left), ",".join(right)])
        wet = os.path.join(work, "wet.wav")
        sox([dry, wet, "gain", "-6"] + self.room + ["trim", "%ds" % lead, "%ds" % period])
        subprocess.run(["bash", os.path.join(TOOLS, "level.sh"), wet, out_mp3,
                        str(rms_db), str(quality)], check=True)

    def _render_voice(self, work, voice, lead, total):
        """The voice as one mono WAV of `total` samples: the last `lead`
        samples of a first pass, then the whole second pass."""
        period = self.samples(self.beats)
        notes = []
        ring = int(round(voice.ring * RATE))
        for n in voice.notes:
            for offset in (lead - period, lead):
                start = self.samples(n.beat) + offset
                if start < 0:
                    continue
                length = self.samples(n.beats) + ring
                notes.append((start, min(length, total - start), n))
        notes.sort(key=lambda t: t[0])
        # Lanes: notes in one lane never overlap, so a lane is one sox
        # call that strings its notes and rests together.
        lanes = []
        for start, length, n in notes:
            for lane in lanes:
                if lane[-1][0] + lane[-1][1] <= start:
                    lane.append((start, length, n))
                    break
            else:
                lanes.append([(start, length, n)])
        lane_files = []
        for li, lane in enumerate(lanes):
            chain, at = [], 0
            for start, length, n in lane:
                if start > at:
                    chain += ["synth", "%ds" % (start - at), "sine", "0", ":"]
                tones, shape = voice.instrument(length / RATE, hz(n.pitch))
                for i, (wave, freq) in enumerate(tones):
                    chain += ["synth", "%ds" % length, wave] + (["mix"] if i else [])
                    if freq is not None:   # a number, or a sox sweep such as "95/42"
                        chain.append(freq if isinstance(freq, str) else "%.3f" % freq)
                # Headroom: plucks and filtered square waves overshoot full
                # scale; each voice is brought back to its level at the end.
                chain += ["gain", "-6"] + shape + [":"]
                at = start + length
            if total > at:
                chain += ["synth", "%ds" % (total - at), "sine", "0", ":"]
            path = os.path.join(work, "%s-%d.wav" % (voice.name, li))
            sox(SCRATCH + ["-n"] + SCRATCH + [path] + chain[:-1])
            lane_files.append(path)
        # The lanes (chord tones, ringing notes) add up with equal weights;
        # the voice is then brought to one peak level, so its volume in the
        # mix means the same whatever its number of lanes.
        stem = os.path.join(work, "%s.wav" % voice.name)
        mixed = []
        for f in lane_files:
            mixed += ["-v", "%.4f" % (1.0 / len(lane_files)), f]
        sox((["-m"] if len(lane_files) > 1 else []) + mixed + SCRATCH + [stem]
            + voice.effects + ["gain", "-n", "-6"])
        return stem


def sox(args):
    subprocess.run(["sox"] + args, check=True)


def chord_tones(pitches, index):
    """The index-th tone of an arpeggio over the chord, climbing octaves."""
    octave, step = divmod(index, len(pitches))
    return pitches[step] if octave == 0 else transpose(pitches[step], 12 * octave)


def transpose(name, semitones):
    """Note name shifted by a number of semitones, spelled with sharps."""
    f = hz(name) * 2.0 ** (semitones / 12.0)
    midi = int(round(69 + 12 * math.log2(f / 440.0)))
    names = ["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"]
    return "%s%d" % (names[midi % 12], midi // 12 - 1)


def main(track, rms_db):
    if len(sys.argv) != 2:
        sys.exit("usage: %s OUT.mp3" % sys.argv[0])
    track.render(sys.argv[1], rms_db)
