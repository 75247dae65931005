#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) into build-fuzz/ and runs each for a while, one
# after the other. Installs clang and libclang-rt-14-dev when they are missing.
#
#   scripts/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]
#
# Targets: storedobject schematicpicture cgatsimport storefile templatefile (default: all).
# Each target starts from its seed corpus (fuzz/corpus/TARGET), copied into a
# working corpus in build-fuzz/corpus/TARGET that grows from run to run. An
# input that crashes, leaks, runs out of memory or takes over a second is saved
# as fuzz/regressions/TARGET-KIND-HASH, and the script exits non-zero.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-fuzz"
seconds="${1:-60}"
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(storedobject schematicpicture cgatsimport storefile templatefile)

"$root/scripts/install-deps.sh" || exit 1
missing=()
for package in clang libclang-rt-14-dev; do
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
if [ ${#missing[@]} -ne 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" || exit 1
fi

export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
    -DQCEDITOR_BUILD_TESTS=OFF -DQCEDITOR_BUILD_FUZZERS=ON >/dev/null || exit 1
fi
cmake --build "$build" -j2 --target fuzzers || exit 1

mkdir -p "$root/fuzz/regressions" "$build/fuzz-logs"
failed=0
summary=()
for target in "${targets[@]}"; do
  binary="$build/bin/fuzz_$target"
  if [ ! -x "$binary" ]; then
    echo "fuzz.sh: no target $target" >&2
    exit 2
  fi
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  cp -n "$root/fuzz/corpus/$target/"* "$corpus/" 2>/dev/null
  log="$build/fuzz-logs/$target.log"
  echo "== $target: $seconds s, log in $log"
  QT_QPA_PLATFORM=offscreen "$binary" "$corpus" \
    -max_total_time="$seconds" -timeout=1 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$root/fuzz/regressions/$target-" >"$log" 2>&1
  status=$?
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  persecond=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  slowest=$(sed -n 's/^stat::slowest_unit_time_sec: *//p' "$log" | tail -1)
  duration=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
  last=$(grep -E '^#[0-9]+' "$log" | tail -1)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  corp=$(sed -n 's/.* corp: \([^ ]*\).*/\1/p' <<<"$last")
  files=$(find "$corpus" -type f | wc -l)
  line="$target: ${duration:-?} s, ${executions:-?} executions, ${persecond:-?} exec/s, cov ${cov:-?}, ft ${ft:-?},"
  line="$line corpus ${corp:-?} (files/size in use; $files files kept), slowest input ${slowest:-?} s"
  if [ $status -ne 0 ]; then
    failed=1
    line="$line -- FAILED (exit $status): $(grep -m1 -E 'ERROR|SUMMARY|Test unit written' "$log")"
    grep -E 'Test unit written to' "$log" | sed 's/^/   /'
  fi
  echo "$line"
  summary+=("$line")
done
echo "== summary"
printf '%s\n' "${summary[@]}"
exit $failed
