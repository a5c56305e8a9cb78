#!/usr/bin/env bash
# A zone is drained, or a run sets a new best: a bright rising arpeggio
# (C E G C) that rings out over a soft chord.
. "$(dirname "$0")/../lib.sh"
phrase notes 1.1 sine 523.25:0 659.25:0.09 783.99:0.18 1046.5:0.27
synth chord 1.3 sine 261.63 synth 1.3 sine mix 392 fade q 0.25 1.3 0.8
sox -m -v 0.85 "$(w notes)" -v 0.15 "$(w chord)" $F "$(w win)" pad 0 0.1 reverb 40
finish "$(w win)" -16
