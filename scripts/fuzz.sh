#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each one on a copy of its seed corpus
# (fuzz/corpus/<Name>/ for fuzz/<Name>.cpp). There is one target per reader of outside
# input: PdbFuzz (PDB files), WorldFuzz (worlds), PictureFuzz (picture records),
# ImageFuzz (image files), SavedStateFuzz (saved map state), ScriptFuzz (scripts),
# SavedGameFuzz (saved games), ScreenLayoutFuzz (layout records), and the byte stream,
# fill, player record and view state readers. The world target runs a second time with
# inputs up to 64 KB, so that worlds with many records are explored. FUZZ_RUNS sets the
# runs per target (30000 by default) and FUZZ_SECONDS the most time one run may take (90
# by default: the screen targets draw whole screens per run). Fails when any target
# finds a crash; the input that caused it is kept in <build>/fuzz-artifacts/. The seeds
# of the world and saved-state targets are files the world tests write (see
# tests/support/FuzzSeeds.h): DUNMARCH_FUZZ_SEEDS=fuzz/corpus build-test/tests/tests_world
# renews them.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build fuzz

build=${FUZZ_BUILD_DIR:-build-fuzz}
runs=${FUZZ_RUNS:-30000}
seconds=${FUZZ_SECONDS:-90}
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DDUNMARCH_FUZZ=ON -DDUNMARCH_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=()
for source in fuzz/*.cpp; do targets+=("fuzz_$(basename "$source" .cpp)"); done
cmake --build "$build" --target "${targets[@]}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
artifacts="$build/fuzz-artifacts"
mkdir -p "$artifacts" "$work/tmp"
# The targets' scratch files go with the work folder, even after a crash.
export TMPDIR="$work/tmp"

failed=()
# run <target> <label> [libFuzzer options...]
run() {
  local name=$1 label=$2
  shift 2
  local corpus="$work/$name"
  if [ ! -d "$corpus" ]; then
    mkdir -p "$corpus"
    if [ -d "fuzz/corpus/$name" ]; then cp -R "fuzz/corpus/$name/." "$corpus/"; fi
  fi
  echo "== $label: $runs runs, at most $seconds s"
  if ! "$build/fuzz/fuzz_$name" -runs="$runs" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
      -artifact_prefix="$artifacts/$label-" "$@" "$corpus" >"$work/$label.log" 2>&1; then
    tail -n 60 "$work/$label.log"
    failed+=("$label")
  else
    grep -E "^stat::number_of_executed_units|Done [0-9]+ runs" "$work/$label.log" || true
  fi
}
for source in fuzz/*.cpp; do
  name=$(basename "$source" .cpp)
  run "$name" "$name"
done
# Worlds with many records: inputs up to 64 KB, on the corpus the first run grew.
run WorldFuzz WorldFuzz-64k -max_len=65536

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz targets that failed: ${failed[*]}"
  exit 1
fi
echo "every fuzz target ran clean"
