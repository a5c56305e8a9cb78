#!/usr/bin/env bash
# Levels a rendered sound and encodes it as mp3:
#   level.sh IN.wav OUT.mp3 RMS_DB [VBR_QUALITY]
# The sound is brought to the given RMS level (dBFS), but never louder
# than a peak of -1 dBFS, so effects and music sit at levels chosen per
# sound rather than wherever their synthesis happened to land.
# The mp3 is variable bit rate (quality 0 best .. 9 smallest): only then
# does the encoder write its header with the encoder delay and padding,
# which the game's decoder (the mixer's) uses to cut the silence mp3 adds
# at both ends. Without it every sound would start some 25 ms late (about
# 50 ms in a decoder that ignores the header), half of a menu click, and
# every looping sound would stutter at its loop point; so no trimming of
# the sound itself is needed, or wanted. It is written beside OUT and moved
# into place, so a failed build leaves no half-written sound behind.
set -euo pipefail
in=${1:?usage: level.sh IN.wav OUT.mp3 RMS_DB [VBR_QUALITY]}
out=${2:?missing OUT.mp3}
rms_target=${3:?missing RMS_DB}
quality=${4:-4}
ceiling=-1

read -r rms peak < <(sox "$in" -n stats 2>&1 |
  awk '/^RMS lev dB/ {r=$4} /^Pk lev dB/ {p=$4} END {print r, p}')
case "$rms" in
  ''|*inf*) echo "level.sh: $in is silent" >&2; exit 1 ;;
esac
gain=$(awk -v t="$rms_target" -v r="$rms" -v p="$peak" -v c="$ceiling" \
  'BEGIN {g = t - r; if (p + g > c) g = c - p; printf "%.2f", g}')

tmp="$out.part.mp3"
trap 'rm -f "$tmp"' EXIT
sox "$in" -r 44100 -C "-$quality.2" "$tmp" gain "$gain"
mv -f "$tmp" "$out"
