#!/usr/bin/env bash
# An arena script points something out on the HUD: two soft, clear blips.
. "$(dirname "$0")/../lib.sh"
synth blip1 0.09 triangle 988 fade q 0.004 0.09 0.06
synth blip2 0.14 triangle 988 fade q 0.004 0.14 0.1 pad 0.14
sox -m -v 0.5 "$(w blip1)" -v 0.5 "$(w blip2)" $F "$(w hud)" pad 0 0.05 reverb 20
finish "$(w hud)" -20
