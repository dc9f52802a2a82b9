#!/usr/bin/env bash
# Builds Lumivo and runs every test through CTest.
#   ./test.sh              normal build in build/
#   ./test.sh --sanitize   AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/
#   ./test.sh --tsan       ThreadSanitizer build of the threaded tests in build-tsan/
set -euo pipefail
cd "$(dirname "$0")"
bash tools/deps.sh

mode=normal
case "${1:-}" in
  --sanitize) mode=asan ;;
  --tsan) mode=tsan ;;
  "") ;;
  *) echo "usage: $0 [--sanitize|--tsan]" >&2; exit 2 ;;
esac

jobs=$(nproc)
# Sanitizer builds: with line tables only (enough for the reports, cheaper to build); unoptimised,
# but for the AddressSanitizer build (below).
debug=(-DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1)
compilers=()
case $mode in
  normal) dir=build; flags=() ; ctest_args=() ;;
  # Under AddressSanitizer a process costs about a CPU-second to start and end (relocating and
  # registering the instrumented library, the leak check), more than most cases: the cases of a
  # name run 16 to a process. Built by clang 16 with precompiled headers and linked by its lld:
  # less CPU than GCC for the same instrumentation. Its reports are symbolised by LLVM's
  # symboliser of the same version. The program's own code is optimised a little (the tests' own
  # stays unoptimised, tests/CMakeLists.txt): unoptimised, its instrumented drawing ran the graph
  # tests at half the speed, and it builds no slower optimised.
  asan) dir=build-asan; compilers=(CC=clang-16 CXX=clang++-16)
        flags=(-DLUMIVO_SANITIZE=ON -DLUMIVO_TEST_BATCH=16 -DCMAKE_BUILD_TYPE=Debug
               "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" "-DCMAKE_C_FLAGS_DEBUG=-O1 -g1"); ctest_args=(-LE nosan)
        export ASAN_SYMBOLIZER_PATH=${ASAN_SYMBOLIZER_PATH:-$(command -v llvm-symbolizer-16)} ;;
  tsan) dir=build-tsan; flags=(-DLUMIVO_TSAN=ON "${debug[@]}"); ctest_args=(-L threaded) ;;
esac

# Set before the build too: test discovery runs the test binaries while building. Leaks are
# reported; what the system's libraries keep until the process ends is listed in lsan.supp.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/support/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
# Ninja where it is there (tools/deps.sh installs it): it schedules the many small test targets
# better than make and starts compiling a test before the libraries it links are linked. A tree
# configured before keeps its generator.
generator=()
if [ ! -f "$dir/CMakeCache.txt" ] && command -v ninja >/dev/null; then
  generator=(-G Ninja)
fi
env "${compilers[@]}" cmake -S . -B "$dir" "${generator[@]}" "${flags[@]}" >/dev/null
# The build's cost as CI reports it: wall time and the CPU time of every compile and link.
TIMEFORMAT="test.sh: build of $dir: %R s wall, %U s user, %S s system"
time cmake --build "$dir" -j "$jobs"
unset TIMEFORMAT
# The AddressSanitizer build's tests run two to a core, at most four more than the cores (an
# instrumented process holds a few hundred MB): many of them wait on the simulated instrument's
# timing, on timers and on X servers for much of their time (on 2 cores the whole-program runs kept
# half the cores idle), and nothing else runs beside that stage. The normal and thread-checked
# stages' tests run one to a core (beside the normal stage's, the fuzz build takes the idle time).
test_jobs=$jobs
if [ "$mode" = asan ]; then
  test_jobs=$((jobs + (jobs < 4 ? jobs : 4)))
fi
ctest --test-dir "$dir" --output-on-failure -j "$test_jobs" "${ctest_args[@]}"
