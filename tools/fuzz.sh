#!/usr/bin/env bash
# Builds the libFuzzer targets with clang 16 (AddressSanitizer + UndefinedBehaviorSanitizer) in
# build-fuzz/ and runs the named ones side by side for the given time.
#   tools/fuzz.sh <seconds> [<target>...]   targets: protocol_reply command_reply settings_json
#                                           data_files data_profile (none named: all of them)
#   tools/fuzz.sh --build                   builds every target and runs none (CI)
# Each target starts from its seed corpus in tests/fuzz/corpus/<target>; new inputs go to
# build-fuzz/fuzz/<target>/corpus, failing inputs to build-fuzz/fuzz/<target>/, the log to
# build-fuzz/fuzz/<target>.log.
set -euo pipefail
cd "$(dirname "$0")/.."
all=(protocol_reply command_reply settings_json data_files data_profile)
if [ $# -lt 1 ]; then
  echo "usage: $0 <seconds> [<target>...] | $0 --build" >&2
  exit 2
fi
seconds=$1
shift
build_only=false
[ "$seconds" = --build ] && build_only=true
[ $# -gt 0 ] || set -- "${all[@]}"
jobs=${FUZZ_BUILD_JOBS:-4}

# Debian's default clang (14) cannot build the program; tools/deps.sh installs clang 16.
CC=${FUZZ_CC:-clang-16}
CXX=${FUZZ_CXX:-clang++-16}
if ! command -v "$CXX" >/dev/null 2>&1; then
  echo "fuzz: $CXX is missing: run tools/deps.sh (it installs clang-16 and its fuzzer runtime)" >&2
  exit 1
fi
# Optimised a little, line tables only: quick to build, fast enough to fuzz.
CC=$CC CXX=$CXX cmake -S . -B build-fuzz -DLUMIVO_FUZZ=ON -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" >/dev/null
targets=()
for name in "$@"; do targets+=("fuzz_$name"); done
cmake --build build-fuzz -j "$jobs" --target "${targets[@]}"
$build_only && exit 0

# Files the readers open are written to memory, not disk.
export TMPDIR=${TMPDIR:-/dev/shm}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
pids=()
for name in "$@"; do
  out=build-fuzz/fuzz/$name
  mkdir -p "$out/corpus"
  build-fuzz/bin/fuzz_$name -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$out/" \
    "$out/corpus" "tests/fuzz/corpus/$name" >"$out.log" 2>&1 &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
for name in "$@"; do
  echo "== $name"
  grep -E "^#[0-9]+.*(DONE|pulse)|stat::number_of_executed_units|stat::average_exec_per_sec|ERROR|SUMMARY" \
    "build-fuzz/fuzz/$name.log" | tail -4
done
exit $status
