#!/usr/bin/env bash
# How long after its fire press, and after the game handed it to the output, an effect came out:
# reads what SDL's disk driver wrote (stereo float at RATE) and the log of tovrin-pacing-game
# --keys, finds where each effect begins (a sample above -40 dBFS after at least 5 ms below it)
# and sets it against the last write before it (within 100 ms) and that write's press (within a
# frame and a bit, 100 ms; a "held" line, a press the shot limit kept back, is not one). An
# effect whose write is "queued" (behind one still sounding, by the sound bank's rules) is not
# counted: it waits for that one's end, not for the output. The disk driver writes a little faster than its rate (it sleeps whole
# ms): its samples are spread evenly from the output's last opening to the file's last change
# (its modification time against the opening's wall time in the log). With --start MS
# (CLOCK_MONOTONIC) the file is a recording of a sound server's sink that began at MS, and sample
# n is heard at MS + n / RATE. With --times FILE (tovrin-audio-stamp's "FRAME MS" lines) frame
# FRAME came out at MS and the frames after it at RATE from there, until the next line. An effect queued behind a sounding one begins without a silence
# before it and is not counted. Prints the median, 90th percentile and largest of each, and every figure with --all.
#
#   tools/pacing/effect-latency.sh OUT.raw KEYS.txt [--rate RATE] [--start MS | --times FILE] [--all]
set -euo pipefail
usage="usage: $0 OUT.raw KEYS.txt [--rate RATE] [--start MS | --times FILE] [--all]"
raw=${1:?$usage}
keys=${2:?$usage}
shift 2
rate=48000
all=
start=
times=
while [ $# -gt 0 ]; do
  case "$1" in
    --rate) rate=${2:?$usage}; shift 2 ;;
    --start) start=${2:?$usage}; shift 2 ;;
    --times) times=${2:?$usage}; shift 2 ;;
    --all) all=1; shift ;;
    *) echo "$usage" >&2; exit 2 ;;
  esac
done
frames=$(($(stat -c %s "$raw") / 8))
modified=$(stat -c %.3Y "$raw")
sox -t f32 -r "$rate" -c 2 "$raw" -t dat - | awk -v keys="$keys" -v rate="$rate" -v all="$all" \
  -v start="$start" -v times="$times" -v frames="$frames" -v modified="$modified" '
  function sorted(v, n,   i, j, t) {
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
  }
  function median(v, n) { return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2 }
  function p90(v, n,   i) { i = int(0.9 * n + 0.999); return v[i < 1 ? 1 : i] }
  BEGIN {
    while ((getline line < keys) > 0) {
      split(line, f, " ")
      if (f[1] == "open") open = f[2]
      if (f[1] == "opened-wall") wall = f[2]
      if (f[1] == "key") key[++nk] = f[2]
      if (f[1] == "write") wr[++nw] = f[2]
      if (f[1] == "queued") { wr[++nw] = f[2]; behind[nw] = 1; nq++ }
    }
    step = 1000 / rate  # ms per sample
    nt = 0
    if (times != "") while ((getline line < times) > 0) { split(line, f, " "); tf[++nt] = f[1]; tm[nt] = f[2] }
    if (times != "" && nt == 0) { print "no times in " times; exit 1 }
    t = 1
    if (start != "") open = start
    else if (nt == 0 && wall > 0 && frames > 0) step = (1000 * modified - wall) / frames
    quiet = rate; need = rate * 0.005; n = 0
  }
  /^;/ { next }
  {
    a = $2 < 0 ? -$2 : $2; b = $3 < 0 ? -$3 : $3
    if (a > 0.01 || b > 0.01) {
      if (quiet >= need) {
        if (nt > 0) {
          while (t < nt && tf[t + 1] <= n) t++
          onset[++no] = tm[t] + step * (n - tf[t])
        } else onset[++no] = open + step * n
      }
      quiet = 0
    } else quiet++
    n++
  }
  END {
    w = 0; k = 0
    for (i = 1; i <= no; i++) {
      while (w < nw && wr[w + 1] <= onset[i]) w++
      if (w == 0 || onset[i] - wr[w] > 100 || behind[w]) continue
      ws[++nws] = onset[i] - wr[w]
      while (k < nk && key[k + 1] <= wr[w]) k++
      line = sprintf("write %.1f ms  sound %.1f ms  write to sound %.1f ms", wr[w], onset[i], onset[i] - wr[w])
      if (k > 0 && wr[w] - key[k] <= 100 && !pressed[k]++) {
        ks[++nks] = onset[i] - key[k]
        line = line sprintf("  key to sound %.1f ms", onset[i] - key[k])
      }
      if (all != "") print line
    }
    if (nws == 0) { print "no effect followed a write"; exit 1 }
    printf "%d onsets, %d writes (%d queued), %d presses\n", no, nw, nq, nk
    sorted(ws, nws); sorted(ks, nks)
    printf "write to sound: %d effects  median %.1f ms  p90 %.1f ms  largest %.1f ms\n", nws, median(ws, nws), p90(ws, nws), ws[nws]
    if (nks > 0)
      printf "key to sound: %d presses  median %.1f ms  p90 %.1f ms  largest %.1f ms\n", nks, median(ks, nks), p90(ks, nks), ks[nks]
  }'
