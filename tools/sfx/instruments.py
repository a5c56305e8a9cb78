"""The instruments of the music tracks: for one note of `seconds` at
`freq`, the tones sox synthesises (later tones weigh as much as all before)
and the envelope that shapes them. See score.Voice. Fades end at "-0", the
note's exact end: an earlier stop would cut the note short and shift every
note after it."""

END = "-0"


def pad(seconds, freq, wave="triangle", attack=1.5, release=2.0):
    """Two slightly detuned oscillators swelling in and fading away."""
    attack = min(attack, seconds / 3)
    release = min(release, seconds / 2)
    return ([(wave, freq), (wave, freq * 1.005)],
            ["fade", "h", "%.3f" % attack, END, "%.3f" % release])


def bass(seconds, freq):
    """A round bass: a square wave under a sine, closed by the voice's
    low-pass."""
    return ([("square", freq), ("sine", freq)],
            ["fade", "q", "0.01", END, "%.3f" % min(0.25, seconds / 2)])


def pluck(seconds, freq):
    """A plucked string that dies away by itself."""
    return ([("pluck", freq)], ["fade", "l", "0.002", END, "%.3f" % (seconds * 0.8)])


def bell(seconds, freq):
    """A soft bell: the fundamental with its octave, a long decay."""
    return ([("sine", freq * 2), ("sine", freq)],
            ["fade", "l", "0.005", END, "%.3f" % (seconds - 0.005)])


def kick(seconds, freq):
    """A soft thump whose pitch drops (the note's own pitch is ignored)."""
    return ([("sine", "95/42")], ["fade", "l", "0.002", END, "%.3f" % (seconds - 0.002)])


def tick(seconds, freq):
    """A short breath of noise, a closed hi-hat once high-passed."""
    return ([("whitenoise", None)], ["fade", "l", "0.001", END, "%.3f" % (seconds - 0.001)])
