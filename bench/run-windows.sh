#!/bin/sh
# Measures the native Windows window under Wine: a whole run over 20,000
# small files from the start button to the closing line, beside the same
# copy by kalvorin-cli.exe, and 20,000 lines that a worker writes into the
# log. Under Wine each file call costs far more than on Windows: the figures
# compare the two programs, they do not tell Windows' own speed.
#   sh bench/run-windows.sh [DATA_DIR]   (default bench/data)
set -eu
cd "$(dirname "$0")/.."
data=${1:-bench/data}
sh tools/install-deps.sh windows
command -v python3 >/dev/null || { apt-get update && apt-get install -y --no-install-recommends python3; }

build=build-windows-bench
. tools/wine-prefix.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DCMAKE_BUILD_TYPE=Release -DKALVORIN_BUILD_TESTS=OFF -DKALVORIN_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$build" --target win32_window_run_bench kalvorin-cli >/dev/null
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
prepare_wine_prefix

python3 bench/make_data.py "$data" files
# The folders as Windows names them: Wine's drive Z: is the root.
windows_path() { echo "Z:$1" | tr / '\\'; }
source=$(windows_path "$(cd "$data/files" && pwd)")
target=$(mktemp -d "${TMPDIR:-/tmp}/kalvorin-bench-XXXXXX")
trap 'rm -rf "$target"; wineserver -k >/dev/null 2>&1 || true' EXIT
echo "== the window"
wine "$build/bench/win32_window_run_bench.exe" "$source" "$(windows_path "$target")\\window" </dev/null
echo "== kalvorin-cli.exe"
mkdir "$target/cli"
start=$(date +%s.%N)
wine "$build/cli/kalvorin-cli.exe" copy "$source" "$(windows_path "$target")\\cli" >/dev/null </dev/null
awk -v start="$start" -v end="$(date +%s.%N)" 'BEGIN { printf "run seconds: %.3f\n", end - start }'
