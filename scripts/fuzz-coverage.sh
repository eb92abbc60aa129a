#!/usr/bin/env bash
# Line coverage of the client's sources from replaying UI fuzz corpora (a tool, not part of CI).
# Builds fuzz_ui with clang's source coverage and without the sanitizers (-DVQ_FUZZ=ON
# -DVQ_COVERAGE=ON, in $BUILD, default build-cov), copies the given corpus folders (a running
# fuzzer's corpus grows while it is read), replays them with libFuzzer's -runs=0 and prints one
# Markdown table over all of them: each folder of src/ holding sources, its instrumented lines,
# those covered and the share.
#   scripts/fuzz-coverage.sh fuzz/corpus-ui
#   scripts/fuzz-coverage.sh /path/to/a/run/corpus fuzz/corpus-ui
# JOBS (default nproc) builds and replays; MAX_LEN (default 4096, as the runs use) cuts longer inputs;
# KEEP=1 leaves the work folder (inputs, profiles, lcov export) in place.
set -euo pipefail

if [ $# -eq 0 ]; then
  echo "usage: $0 CORPUS_DIR..." >&2
  exit 2
fi
corpora=()
for dir in "$@"; do
  if [ ! -d "$dir" ]; then
    echo "fuzz-coverage: no folder $dir" >&2
    exit 2
  fi
  corpora+=("$(cd "$dir" && pwd)")
done
cd "$(dirname "$0")/.."
root=$(pwd)
build=${BUILD:-build-cov}
jobs=${JOBS:-$(nproc)}
llvm_profdata=$(command -v llvm-profdata-14 || command -v llvm-profdata)
llvm_cov=$(command -v llvm-cov-14 || command -v llvm-cov)

launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVQ_BUILD_TESTS=OFF \
  -DVQ_BUILD_BENCH=OFF -DVQ_FUZZ=ON -DVQ_COVERAGE=ON "${launcher[@]}" >/dev/null
cmake --build "$build" -j "$jobs" --target fuzz_ui >&2

work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] && echo "fuzz-coverage: kept $work" >&2 || rm -rf "$work"' EXIT
mkdir "$work/inputs" "$work/profiles"
for dir in "${corpora[@]}"; do
  # Flat copies under names of their own: two corpora may hold the same name.
  n=0
  for f in "$dir"/*; do
    [ -f "$f" ] || continue
    n=$((n + 1))
    cp "$f" "$work/inputs/$(basename "$dir")-$n-$(basename "$f")"
  done
  echo "fuzz-coverage: $n inputs from $dir" >&2
done

# The inputs are dealt over $jobs replaying processes; a broken invariant aborts its process, and
# that process's profile with it, so any failure stops the tool.
i=0
for f in "$work"/inputs/*; do
  part="$work/part-$((i % jobs))"
  mkdir -p "$part"
  mv "$f" "$part/"
  i=$((i + 1))
done
pids=()
for part in "$work"/part-*; do
  LLVM_PROFILE_FILE="$work/profiles/%p.profraw" "$build/fuzz/fuzz_ui" -runs=0 -max_len="${MAX_LEN:-4096}" \
    "$part" >"$part.log" 2>&1 &
  pids+=("$!")
done
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
if [ "$failed" -ne 0 ]; then
  for log in "$work"/part-*.log; do
    grep -qE '^#[0-9]+[[:space:]]+DONE' "$log" || tail -n 40 "$log" >&2
  done
  echo "fuzz-coverage: the replay stopped at a failing input (above); no coverage" >&2
  exit 1
fi
echo "fuzz-coverage: replayed $i inputs in ${#pids[@]} processes" >&2

"$llvm_profdata" merge -sparse "$work"/profiles/*.profraw -o "$work/all.profdata"
"$llvm_cov" export -format=lcov -instr-profile="$work/all.profdata" "$build/fuzz/fuzz_ui" >"$work/all.lcov"

# lcov records: SF:<file>, LF:<lines instrumented>, LH:<lines run>; summed per folder below src/.
# The compiler saw paths relative to the build folder (ccache's base_dir): made canonical first.
awk -v src="$root/src/" '
  function canon(path,   n, i, k, part, out) {
    n = split(path, part, "/"); k = 0
    for (i = 1; i <= n; i++) {
      if (part[i] == "" || part[i] == ".") continue
      if (part[i] == ".." && k > 0) { k--; continue }
      out[++k] = part[i]
    }
    path = ""
    for (i = 1; i <= k; i++) path = path "/" out[i]
    return path
  }
  /^SF:/ { file = canon(substr($0, 4)); keep = index(file, src) == 1
           dir = file; sub(/\/[^\/]*$/, "", dir); dir = "src/" substr(dir, length(src) + 1) }
  /^LF:/ && keep { lines[dir] += substr($0, 4) }
  /^LH:/ && keep { hit[dir] += substr($0, 4) }
  END { for (d in lines) printf "%s\t%d\t%d\n", d, lines[d], hit[d] }' "$work/all.lcov" |
  LC_ALL=C sort |
  awk -F '\t' '
    function pct(h, l) { return l ? sprintf("%.1f", 100 * h / l) : "-" }
    BEGIN { print "| folder | lines | covered | % |"; print "|---|---:|---:|---:|" }
    { printf "| %s | %d | %d | %s |\n", $1, $2, $3, pct($3, $2); lines += $2; hit += $3 }
    END { printf "| all of src/ | %d | %d | %s |\n", lines, hit, pct(hit, lines) }'
