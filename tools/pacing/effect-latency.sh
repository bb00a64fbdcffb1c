#!/usr/bin/env bash
# How long after its fire press, and after the game handed it to the output, an effect came out:
# reads what SDL's disk driver wrote (stereo float at RATE) and the log of tovrin-pacing-game
# --keys, finds where each effect begins (a sample above -40 dBFS after at least 5 ms below it)
# and sets it against the last write before it (within 100 ms) and that write's press (within a
# frame and a bit, 100 ms). Sample n counts as heard at the output's opening + n / RATE, the disk
# driver's own clock; with --start MS (CLOCK_MONOTONIC) at MS + n / RATE instead, for a recording
# of a sound server's output that began at MS. An effect queued behind a sounding one begins
# without a silence before it and is not counted. Prints median and largest, and every figure
# with --all.
#
#   tools/pacing/effect-latency.sh OUT.raw KEYS.txt [--rate RATE] [--start MS] [--all]
set -euo pipefail
usage="usage: $0 OUT.raw KEYS.txt [--rate RATE] [--start MS] [--all]"
raw=${1:?$usage}
keys=${2:?$usage}
shift 2
rate=48000
all=
start=
while [ $# -gt 0 ]; do
  case "$1" in
    --rate) rate=${2:?$usage}; shift 2 ;;
    --all) all=1; shift ;;
    --start) start=${2:?$usage}; shift 2 ;;
    *) echo "$usage" >&2; exit 2 ;;
  esac
done
sox -t f32 -r "$rate" -c 2 "$raw" -t dat - | awk -v keys="$keys" -v rate="$rate" -v all="$all" -v start="$start" '
  function median(v, n,   i, j, t) {
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
    return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
  }
  BEGIN {
    while ((getline line < keys) > 0) {
      split(line, f, " ")
      if (f[1] == "open" && open == "" && start == "") open = f[2]
      if (f[1] == "key") key[++nk] = f[2]
      if (f[1] == "write") wr[++nw] = f[2]
    }
    if (start != "") open = start
    quiet = rate; need = rate * 0.005; n = 0
  }
  /^;/ { next }
  {
    a = $2 < 0 ? -$2 : $2; b = $3 < 0 ? -$3 : $3
    if (a > 0.01 || b > 0.01) {
      if (quiet >= need) onset[++no] = open + 1000 * n / rate
      quiet = 0
    } else quiet++
    n++
  }
  END {
    w = 0; k = 0
    for (i = 1; i <= no; i++) {
      while (w < nw && wr[w + 1] <= onset[i]) w++
      if (w == 0 || onset[i] - wr[w] > 100) continue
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
    printf "write to sound: %d effects  median %.1f ms  largest %.1f ms\n", nws, median(ws, nws), ws[nws]
    if (nks > 0)
      printf "key to sound: %d presses  median %.1f ms  largest %.1f ms\n", nks, median(ks, nks), ks[nks]
  }'
