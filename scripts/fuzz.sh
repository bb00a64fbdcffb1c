#!/usr/bin/env bash
# Runs each fuzz target of the fuzz build for the given seconds, from its seeds (the generated
# ones and those kept in fuzz/corpus/<target>/), keeping what it finds in build/fuzz/corpus/.
# Fails on any crash, leak or timeout, naming the target; prints each target's coverage.
#   scripts/fuzz.sh SECONDS TARGET...
set -uo pipefail
cd "$(dirname "$0")/.."
seconds=$1
shift
build=build/fuzz
"$build/fuzz/fuzz_seeds" "$build/seeds" || exit 1
failed=()
for target in "$@"; do
  corpus=$build/corpus/$target
  artifacts=$build/artifacts/$target
  mkdir -p "$corpus" "$artifacts" "$build/seeds/$target"
  kept=()
  [ -d "fuzz/corpus/$target" ] && kept=("fuzz/corpus/$target")
  log=$build/$target.log
  # libFuzzer stops at 1 MiB unless told; the graphics sheet's seed is larger.
  largest=$(find "$corpus" "${kept[@]}" "$build/seeds/$target" -type f -printf '%s\n' | sort -n | tail -1)
  length=()
  [ "${largest:-0}" -gt 1048576 ] && length=(-max_len="$largest")
  # A single input slower than 10 s is a hang.
  "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 "${length[@]}" \
    -print_final_stats=1 -artifact_prefix="$artifacts/" \
    "$corpus" "${kept[@]}" "$build/seeds/$target" >"$log" 2>&1
  code=$?
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1)
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$')
  if [ $code -ne 0 ]; then
    failed+=("$target")
    echo "$target: FAILED (exit $code), see $log and $artifacts/"
    grep -m3 -E 'ERROR|SUMMARY|Timeout|leak' "$log" | sed 's/^/  /'
  else
    echo "$target: ${cov:-cov: ?} edges, ${runs:-?} runs in ${seconds} s"
  fi
done
[ ${#failed[@]} -eq 0 ] || { echo "fuzzing failed: ${failed[*]}"; exit 1; }
