#!/usr/bin/env bash
# A bursting drone jumps: a quick springy boing.
. "$(dirname "$0")/../lib.sh"
synth boing 0.18 sine 240/760 synth 0.18 triangle mix 120/380 synth 0.18 sine amod 30 fade q 0.004 0.18 0.12
finish "$(w boing)" -19
