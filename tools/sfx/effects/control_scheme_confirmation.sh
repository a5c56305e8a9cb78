#!/usr/bin/env bash
# The HUD confirms the switch of input device: a settled pair of bell
# notes (G, C) ringing together.
. "$(dirname "$0")/../lib.sh"
synth low 0.4 sine 783.99 synth 0.4 triangle mix 1567.98 fade l 0.003 0.4 0.38
synth high 0.35 sine 1046.5 synth 0.35 triangle mix 2093 fade l 0.003 0.35 0.33 pad 0.08
sox -m -v 0.5 "$(w low)" -v 0.5 "$(w high)" $F "$(w ok)" pad 0 0.05 reverb 20
finish "$(w ok)" -20
