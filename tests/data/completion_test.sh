#!/bin/bash
# The shell completion of kalvorin-cli, driven as the shells drive it: bash
# through COMP_WORDS and COMP_CWORD, fish through `complete -C` (when fish is
# installed). Folder names with spaces, Cyrillic letters and quotes are
# completed whole, as `ls` completes them.
#   completion_test.sh DATA_COMPLETION_DIR
set -u
completion=$(cd "$1" && pwd) || exit 1
export LC_ALL=C.UTF-8
work=$(mktemp -d "${TMPDIR:-/tmp}/kalvorin-completion-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir "Мои фото" "Цель сайт" "Цена" "it's" 'a"b' plain
touch "Цфайл"

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# bash: each case is what is completed (folders, which readline is to quote
# as file names, or words), the replies expected, one a line, in any order,
# and the words of a command line, the last one under the cursor.
source "$completion/kalvorin-cli.bash"
# compopt answers only inside a real completion; here it records its request.
compopt() { requested="$*"; }

check_bash() {
    local kind=$1 expected=$2
    shift 2
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    requested=""
    _kalvorin_cli
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort)
    [[ $got == "$(printf '%s' "$expected" | sort)" ]] ||
        fail "bash: ${*@Q}: got ${got@Q}, expected ${expected@Q}"
    if [[ $kind == folders && $requested != "-o filenames" ]]; then
        fail "bash: ${*@Q}: folder names completed without -o filenames (${requested@Q})"
    fi
}

check_bash folders $'Цель сайт\nЦена' kalvorin-cli copy 'Ц'
check_bash folders 'Цель сайт' kalvorin-cli copy 'Цель\ с'
check_bash folders 'Цель сайт' kalvorin-cli copy '"Цель с'
check_bash folders 'Цель сайт' kalvorin-cli copy "'Цель с"
check_bash folders 'Мои фото' kalvorin-cli copy -n 'Мои\ '
check_bash folders "it's" kalvorin-cli copy "it\\'"
check_bash folders "it's" kalvorin-cli copy "\"it'"
check_bash folders 'a"b' kalvorin-cli copy 'a\"'
check_bash folders 'Цель сайт' kalvorin-cli copy 'Мои фото' 'Цел'
check_bash folders 'plain' kalvorin-cli copy -- 'pl'
check_bash words '-v' kalvorin-cli copy '-v'
check_bash words '--verbose' kalvorin-cli copy '--verb'
check_bash words '--recursive' kalvorin-cli copy '--rec'
check_bash words $'--map\n--max-length' kalvorin-cli copy '--ma'
check_bash words 'undo' kalvorin-cli 'un'
check_bash words 'rename' kalvorin-cli 're'
check_bash words '--recursive' kalvorin-cli rename '--rec'
check_bash words '--dry-run' kalvorin-cli undo '--dr'
check_bash words $'-0' kalvorin-cli convert '-0'
check_bash words '--null' kalvorin-cli convert '--nu'
check_bash words '' kalvorin-cli convert 'Ц'
check_bash words '' kalvorin-cli copy -l ''
check_bash words 'copy' kalvorin-cli 'cop'
check_bash words '--list-schemes' kalvorin-cli '--li'
check_bash words $'gost-b' kalvorin-cli copy --scheme 'g'
check_bash words $'ua' kalvorin-cli convert --scheme 'u'
check_bash words $'_\n-' kalvorin-cli convert --separator ''
check_bash words '--squeeze' kalvorin-cli copy '--sq'
check_bash folders 'Цель сайт' kalvorin-cli copy --scheme web 'Цель\ с'

# fish: its own listing of the completions, folders ending in "/".
if command -v fish >/dev/null; then
    check_fish() {
        local expected=$1 line=$2 got
        got=$(fish --no-config -c "source '$completion/kalvorin-cli.fish'; complete -C '$line'" |
            cut -f1 | sort)
        [[ $got == "$(printf '%s' "$expected" | sort)" ]] ||
            fail "fish: ${line@Q}: got ${got@Q}, expected ${expected@Q}"
    }
    check_fish $'Цель сайт/\nЦена/' 'kalvorin-cli copy Ц'
    check_fish "it's/" 'kalvorin-cli copy it'
    check_fish '--verbose' 'kalvorin-cli copy --verb'
    check_fish '--recursive' 'kalvorin-cli copy --rec'
    check_fish 'undo' 'kalvorin-cli un'
    check_fish '--null' 'kalvorin-cli convert --nu'
    check_fish $'icao' 'kalvorin-cli copy --scheme i'
    check_fish '--squeeze' 'kalvorin-cli convert --sq'
else
    echo "fish is not installed: its completion is not checked"
fi

[[ $failures -eq 0 ]] || exit 1
echo "completion: every case as expected"
