#!/usr/bin/env bash
# Plays monkey seeds FIRST..LAST with the by-hand test of a build folder, JOBS at a time (default
# 4), under the sanitizers' options; prints one line per failing seed (its first broken invariant or
# sanitizer report) and a closing count. Each seed's whole output stays in OUT (default
# /tmp/monkey-seeds, emptied first) as seed-N.log.
#   bash scripts/monkey_seeds.sh build-asan 9 600 6
set -uo pipefail
build=${1:?build folder}
first=${2:?first seed}
last=${3:?last seed}
jobs=${4:-4}
out=${OUT:-/tmp/monkey-seeds}
mkdir -p "$out" && rm -f "$out"/seed-*.log
binary=$(cd "$build" && pwd)/tests/test_monkey
[ -x "$binary" ] || { echo "no $binary" >&2; exit 2; }

play() {
  local seed=$1
  if ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
     VQ_MONKEY_SEED=$seed timeout 300 "$binary" --gtest_filter='MonkeyByHand.*' >"$out/seed-$seed.log" 2>&1; then
    rm -f "$out/seed-$seed.log"
  else
    local why
    why=$(grep -m1 -E 'ERROR: (Address|Leak)Sanitizer|runtime error|Which is: ".+' "$out/seed-$seed.log" |
          sed 's/^ *//' | cut -c1-200)
    echo "seed $seed: ${why:-failed (see $out/seed-$seed.log)}"
  fi
}
export -f play
export binary out
seq "$first" "$last" | xargs -P "$jobs" -I{} bash -c 'play {}'
failed=$(ls "$out" | grep -c '^seed-' || true)
echo "$((last - first + 1 - failed)) passed, $failed failed"
