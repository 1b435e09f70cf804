#!/usr/bin/env bash
# Builds every benchmark (RelWithDebInfo) and runs each once, then prints one table of
# every figure they measured: the figure, the measured value, its goal and whether it
# is met. BENCH_BUILD_DIR sets the build folder (build-bench by default); the names
# given as arguments (GameViewBench ...) run only those. The full output of each
# benchmark is kept in <build>/bench-logs/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build test

build=${BENCH_BUILD_DIR:-build-bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDUNMARCH_BENCH=ON -DDUNMARCH_TESTS=OFF >/dev/null
cmake --build "$build"

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for source in bench/*.cpp; do names+=("$(basename "$source" .cpp)"); done
fi

logs="$build/bench-logs"
mkdir -p "$logs"
: >"$logs/figures.tmp"
failed=()
for name in "${names[@]}"; do
  echo "== $name"
  if ! "$build/bench/bench_$name" >"$logs/$name.log" 2>&1; then failed+=("$name"); fi
  grep -E "^figure: " "$logs/$name.log" | sed "s/^figure: /$name | /" >>"$logs/figures.tmp" || true
done

echo
echo "| benchmark | figure | measured | goal | met |"
echo "|---|---|---|---|---|"
sed 's/^/| /; s/$/ |/' "$logs/figures.tmp"
rm -f "$logs/figures.tmp"
if [ ${#failed[@]} -ne 0 ]; then
  echo "benchmarks that failed to run: ${failed[*]} (see $logs/)"
  exit 1
fi
