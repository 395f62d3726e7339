#!/bin/sh
# Measures kalvorin-cli and the window against the usual tools, side by side,
# on data sets built here (reproducible). Prints each median and the ratios.
#   sh bench/run.sh [DATA_DIR [SECTION...]]   (default bench/data; needs ~1.5 GiB)
# Sections: convert copy big clash sparse window log memory share (default: all of them).
# KALVORIN_BENCH_ROUNDS: rounds of each side-by-side copy (default 11; 3 for
# share, whose rounds take minutes each). KALVORIN_BENCH_DELAYS: the share's
# delays in ms each way (default "0 2 10").
set -eu
cd "$(dirname "$0")/.."
data=${1:-bench/data}
[ $# -gt 0 ] && shift
sections=${*:-convert copy big clash sparse window log memory share}
# Rounds of the side-by-side copies; fewer on a shared machine.
rounds=${KALVORIN_BENCH_ROUNDS:-11}
wanted() { case " $sections " in *" $1 "*) return 0 ;; esac; return 1; }

need=""
for p in hyperfine detox icu-devtools python3 jq time; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need="$need $p"
done
if [ -n "$need" ]; then
    as_root=""; [ "$(id -u)" -eq 0 ] || as_root=sudo
    $as_root apt-get update && DEBIAN_FRONTEND=noninteractive $as_root apt-get install -y --no-install-recommends $need
fi
sh tools/install-deps.sh

cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKALVORIN_BUILD_TESTS=OFF \
    -DKALVORIN_BUILD_BENCHMARKS=ON >/dev/null
if wanted window || wanted log; then
    cmake --build build-bench >/dev/null
else
    cmake --build build-bench --target kalvorin-cli publish_cost_bench >/dev/null
fi
cli=$PWD/build-bench/cli/kalvorin-cli

sets=""
wanted convert && sets="$sets names"
{ wanted copy || wanted window; } && sets="$sets files"
wanted big && sets="$sets big"
wanted clash && sets="$sets clash distinct long"
wanted sparse && sets="$sets sparse"
wanted log && sets="$sets hidden"
wanted memory && sets="$sets longline"
wanted share && sets="$sets sharesmall sharebig"
echo "Building data sets in $data ..."
python3 bench/make_data.py "$data" $sets
out=$(mktemp -d "${TMPDIR:-/tmp}/kalvorin-bench-XXXXXX")
trap 'rm -rf "$out"' EXIT
target=$out/target

# median NAME COMMAND...: the median seconds of several runs of a command.
median() {
    name=$1; shift
    hyperfine --style none --export-json "$out/$name.json" "$@" >/dev/null 2>&1
    jq -r '.results[0].median' "$out/$name.json"
}
# side_by_side NAME RUNS PREPARE COMMAND [PREPARE COMMAND]...: runs the
# commands in turn, one run each per round, so that whatever else the
# machine does meanwhile falls on all of them alike; prints each command's
# median seconds, in order.
side_by_side() {
    name=$1; runs=$2; shift 2
    pairs=$(($# / 2))
    while [ "$pairs" -gt 0 ]; do
        prepare=$1 command=$2
        shift 2
        set -- "$@" --prepare "$prepare" "$command"
        pairs=$((pairs - 1))
    done
    round=1
    while [ "$round" -le "$runs" ]; do
        hyperfine --style none --runs 1 --export-json "$out/$name-$round.json" "$@" >/dev/null 2>&1
        round=$((round + 1))
    done
    jq -s -r '[.[].results] | transpose | map(map(.times[0]) | sort | .[length / 2 | floor]) | @sh' \
        "$out/$name"-*.json
}
# Before each copy: the last target gone and written out, and the source
# read once, so that every command starts alike (source in the page cache,
# no writeback of an earlier run under way).
settle() { echo "rm -rf $target && sync && find $1 -type f -exec cat {} + >/dev/null"; }
fresh() { echo "$(settle "$1") && mkdir $target"; }
ratio() { echo "$1 $2" | awk '{ printf "%.2f", $1 / $2 }'; }

if wanted convert; then
    echo
    echo "== Conversion of 1,000,000 names =="
    t_cli=$(median convert --runs 5 "$cli convert < $data/names.txt > /dev/null")
    t_uconv=$(median uconv --runs 3 "uconv -x 'Russian-Latin/BGN; Latin-ASCII; Lower' < $data/names.txt > /dev/null")
    t_iconv=$(median iconv --runs 5 "iconv -f utf-8 -t ascii//TRANSLIT < $data/names.txt > /dev/null")
    echo "kalvorin-cli convert   $t_cli s"
    echo "uconv                  $t_uconv s   (uconv / kalvorin = $(ratio "$t_uconv" "$t_cli"); goal >= 100)"
    echo "iconv //TRANSLIT       $t_iconv s   (iconv / kalvorin = $(ratio "$t_iconv" "$t_cli"); goal > 1)"
    # Each other scheme, and the Web's hyphens: the same names, the same goal.
    for naming in "--scheme gost-b" "--scheme icao" "--scheme ua" "--scheme web" \
        "--scheme web --separator - --squeeze"; do
        t=$(median "convert $naming" --runs 5 "$cli convert $naming < $data/names.txt > /dev/null")
        peak=$(/usr/bin/time -f %M "$cli" convert $naming < "$data/names.txt" 2>&1 >/dev/null | tail -1)
        printf 'convert %-37s %s s   (uconv / it = %s; goal >= 100)   peak %s KiB\n' \
            "$naming" "$t" "$(ratio "$t_uconv" "$t")" "$peak"
    done
fi

if wanted copy || wanted window; then
    echo
    echo "== Copy of 20,000 files of 4 KiB =="
    set -- $(side_by_side copy "$rounds" \
        "$(fresh "$data/files")" "$cli copy $data/files $target > /dev/null" \
        "$(settle "$data/files")" "cp -r $data/files $target" \
        "$(settle "$data/files")" "cp -r --preserve=mode,timestamps $data/files $target" \
        "$(settle "$data/files")" "cp -r $data/files $target && detox -r $target" \
        "$(fresh "$data/files")" "$cli copy --jobs 4 $data/files $target > /dev/null")
    t_copy=$1 t_cp=$2 t_cpkeep=$3 t_detox=$4 t_jobs=$5
    echo "kalvorin-cli copy      $t_copy s"
    echo "kalvorin-cli copy --jobs 4 $t_jobs s   (it / cp = $(ratio "$t_jobs" "$t_cp"); goal <= 1.0)"
    echo "cp -r                  $t_cp s   (kalvorin / cp = $(ratio "$t_copy" "$t_cp"); goal <= 1.05)"
    echo "cp -r --preserve=mode,timestamps $t_cpkeep s   (kalvorin / cp = $(ratio "$t_copy" "$t_cpkeep"); goal <= 1.0)"
    echo "cp -r + detox -r       $t_detox s   (kalvorin / cp+detox = $(ratio "$t_copy" "$t_detox"))"
    echo "What showing a copy only once it is whole costs by itself, the same files:"
    build-bench/bench/publish_cost_bench "$data/files" "$target" "$rounds"
fi

if wanted big; then
    echo
    echo "== Copy of one 1 GiB file =="
    set -- $(side_by_side big "$rounds" \
        "$(fresh "$data/big")" "$cli copy $data/big $target > /dev/null" \
        "$(fresh "$data/big")" "cp $data/big/* $target/" \
        "$(fresh "$data/big")" "$cli copy --jobs 4 $data/big $target > /dev/null")
    t_big=$1 t_bigcp=$2 t_bigjobs=$3
    echo "kalvorin-cli copy      $t_big s"
    echo "kalvorin-cli copy --jobs 4 $t_bigjobs s   (it / cp = $(ratio "$t_bigjobs" "$t_bigcp"); goal <= 1.05)"
    echo "cp                     $t_bigcp s   (kalvorin / cp = $(ratio "$t_big" "$t_bigcp"); goal <= 1.05)"
fi

if wanted clash; then
    echo
    echo "== Copy of 3,000 files of 4 KiB whose names all convert to __.jpg =="
    set -- $(side_by_side clash "$rounds" \
        "$(fresh "$data/clash")" "$cli copy $data/clash $target > /dev/null" \
        "$(fresh "$data/distinct")" "$cli copy $data/distinct $target > /dev/null" \
        "$(settle "$data/clash")" "cp -r $data/clash $target")
    t_clash=$1 t_distinct=$2 t_clashcp=$3
    echo "kalvorin-cli, clashing $t_clash s"
    echo "kalvorin-cli, distinct $t_distinct s   (clashing / distinct = $(ratio "$t_clash" "$t_distinct"); goal <= 2)"
    echo "cp -r, clashing        $t_clashcp s   (kalvorin / cp = $(ratio "$t_clash" "$t_clashcp"))"
    echo
    echo "== Four runs of 12,000 files of long names into one target =="
    # Each run after the first finds the earlier runs' names in its way, and
    # the numbered names of files that differ in their last characters are
    # the same.
    rm -rf "$target" && sync && find "$data/long" -type f -exec cat {} + >/dev/null && mkdir "$target"
    first=""
    for run in 1 2 3 4; do
        start=$(date +%s.%N)
        "$cli" copy "$data/long" "$target" > /dev/null
        t_run=$(echo "$start $(date +%s.%N)" | awk '{ printf "%.3f", $2 - $1 }')
        [ -n "$first" ] || first=$t_run
        echo "run $run                  $t_run s   (run / first run = $(ratio "$t_run" "$first"); goal for run 4 <= 2)"
    done
fi

if wanted sparse; then
    echo
    echo "== Copy of a sparse 1 GiB file holding 4 KiB of data =="
    set -- $(side_by_side sparse "$rounds" \
        "$(fresh "$data/sparse")" "$cli copy $data/sparse $target > /dev/null" \
        "$(fresh "$data/sparse")" "cp $data/sparse/* $target/")
    t_sparse=$1 t_sparsecp=$2
    # The space the copy takes on disk, in KiB, once written out.
    used() { sync && du -k "$target"/* | cut -f1; }
    sh -c "$(fresh "$data/sparse")" && $cli copy "$data/sparse" "$target" >/dev/null
    k_sparse=$(used)
    sh -c "$(fresh "$data/sparse")" && cp "$data/sparse"/* "$target/"
    k_sparsecp=$(used)
    echo "kalvorin-cli copy      $t_sparse s, $k_sparse KiB on disk"
    echo "cp                     $t_sparsecp s, $k_sparsecp KiB on disk   (kalvorin / cp = $(ratio "$t_sparse" "$t_sparsecp"))"
fi

if wanted window && [ -x build-bench/bench/window_run_bench ]; then
    echo
    echo "== Window run of the 20,000 files (offscreen) =="
    for run in 1 2 3 4 5; do
        sh -c "$(fresh "$data/files")"
        QT_QPA_PLATFORM=offscreen build-bench/bench/window_run_bench "$data/files" "$target" \
            > "$out/window-$run.txt" 2>/dev/null
    done
    # The median run, and the worst delays seen in any run.
    t_win=$(cat "$out"/window-*.txt | sed -n 's/^run seconds: //p' | sort -n | sed -n 3p)
    worst() { cat "$out"/window-*.txt | sed -n "s/^$1: //p" | sort -n | tail -n 1; }
    echo "window run             $t_win s   (median of 5)"
    echo "files counted          $(sed -n "s/^files counted: //p" "$out/window-1.txt")"
    echo "progress tick, worst delay          $(worst "worst progress tick delay ms") ms   (goal < 250)"
    echo "window timer (20 ms probe), worst   $(worst "worst window timer delay ms (20 ms probe)") ms"
    echo "window / kalvorin-cli = $(ratio "$t_win" "$t_copy"); goal <= 1.5"
fi

if wanted log && [ -x build-bench/bench/window_run_bench ]; then
    echo
    echo "== Window run of 100,000 hidden files: a log line each (offscreen) =="
    for run in 1 2 3; do
        sh -c "$(fresh "$data/hidden")"
        QT_QPA_PLATFORM=offscreen build-bench/bench/window_run_bench "$data/hidden" "$target" \
            > "$out/log-$run.txt" 2>/dev/null
    done
    worst() { cat "$out"/log-*.txt | sed -n "s/^$1: //p" | sort -n | tail -n 1; }
    echo "run, to its last line shown         $(cat "$out"/log-*.txt | sed -n 's/^run seconds: //p' | sort -n | sed -n 2p) s   (median of 3)"
    echo "log lines                           $(sed -n "s/^log lines: //p" "$out/log-1.txt")"
    echo "window timer (20 ms probe), worst   $(worst "worst window timer delay ms (20 ms probe)") ms   (goal < 100)"
    # Memory: the window's peak over its idle size, against the log's text;
    # the run of the highest peak.
    for peak in "run" "run and Копировать"; do
        for f in "$out"/log-*.txt; do
            echo "$(sed -n "s/^peak KiB, $peak: //p" "$f") $(sed -n 's/^idle KiB: //p' "$f")" \
                "$(sed -n 's/^log text KiB: //p' "$f")"
        done | sort -n | tail -n 1 | {
            read -r kib idle text
            printf 'peak (%s)   %s KiB   (goal < idle + 2 x text = %s KiB; idle %s KiB, log text %s KiB; (peak - idle) / text = %s; goal < 2)\n' \
                "$peak" "$kib" "$((idle + 2 * text))" "$idle" "$text" "$(ratio "$((kib - idle))" "$text")"
        }
    done
fi

if wanted memory; then
    echo
    echo "== Peak memory of convert on one line of 50 MB =="
    line_kib=$(($(wc -c < "$data/longline.txt") / 1024))
    for options in "" "--file-names" "-0 --file-names"; do
        peak=$(/usr/bin/time -f %M "$cli" convert $options < "$data/longline.txt" 2>&1 >/dev/null | tail -1)
        printf '%-32s %s KiB   (peak / line = %s; goal < 2)\n' "convert $options" "$peak" "$(ratio "$peak" "$line_kib")"
    done
fi

if wanted share; then
    # A share on this machine (tests/support/posix/loopback-share.sh): its
    # own sshd on 127.0.0.1 behind a proxy that delays each chunk by D ms
    # each way, mounted with sshfs (four connections where sshfs has
    # max_conns). The target is put aside by a rename on the share and
    # removed on the server's side, so that no run pays for the last one's
    # removal.
    share_rounds=${KALVORIN_BENCH_ROUNDS:-3}
    share_options=""
    sshfs -h 2>&1 | grep -q max_conns && share_options="-o max_conns=4"
    served=$out/served
    mounted=$out/share
    mkdir -p "$served" "$mounted"
    aside() { echo "{ [ ! -e $mounted/t ] || mv $mounted/t $mounted/old; } && rm -rf $served/old && sync && find $1 -type f -exec cat {} + >/dev/null"; }
    for delay in ${KALVORIN_BENCH_DELAYS:-0 2 10}; do
        mkfifo "$out/hold"
        sh tests/support/posix/loopback-share.sh -d "$delay" $share_options "$served" "$mounted" <"$out/hold" &
        share=$!
        exec 9>"$out/hold"
        while [ "$(stat -c %d "$mounted")" = "$(stat -c %d "$out")" ]; do
            kill -0 $share 2>/dev/null || { echo "share: the loopback share could not be set up"; exit 1; }
            sleep 0.1
        done
        for dataset in sharesmall sharebig; do
            src=$data/$dataset
            per=16 what="500 files of 16 KiB"
            [ $dataset = sharebig ] && per=1 what="10 files of 20 MiB"
            set -- $(side_by_side "share-$delay-$dataset" "$share_rounds" \
                "$(aside "$src")" "cp -r $src $mounted/t" \
                "$(aside "$src")" "mkdir $mounted/t && find $src -type f -print0 | xargs -0 -P8 -n $per cp -t $mounted/t" \
                "$(aside "$src")" "$cli copy --jobs 1 --create-target $src $mounted/t > /dev/null" \
                "$(aside "$src")" "$cli copy --jobs 8 --create-target $src $mounted/t > /dev/null")
            t_cp=$1 t_xargs=$2 t_copy=$3 t_jobs=$4
            echo
            echo "== Copy of $what onto a share, $delay ms each way${share_options:+ (max_conns=4)} =="
            echo "cp -r                  $t_cp s"
            echo "xargs -P8 cp           $t_xargs s   (xargs / cp -r = $(ratio "$t_xargs" "$t_cp"))"
            echo "kalvorin-cli copy -j 1 $t_copy s   (kalvorin / cp -r = $(ratio "$t_copy" "$t_cp"))"
            echo "kalvorin-cli copy --jobs 8 $t_jobs s   (it / cp -r = $(ratio "$t_jobs" "$t_cp"); it / xargs = $(ratio "$t_jobs" "$t_xargs"))"
        done
        exec 9>&-
        wait $share
        rm -f "$out/hold"
    done
fi
