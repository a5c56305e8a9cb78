#!/usr/bin/env bash
# A near miss: a whoosh passing by, its pitch dropping like a doppler.
. "$(dirname "$0")/../lib.sh"
synth air 0.55 pinknoise bandpass 1800 1.2q flanger fade t 0.3 0.55 0.25
synth tone 0.55 sine 950/430 fade t 0.3 0.55 0.25
sox -m -v 0.77 "$(w air)" -v 0.23 "$(w tone)" $F "$(w fly)"
finish "$(w fly)" -19
