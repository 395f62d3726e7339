# bash completion for kalvorin-cli

# The word under the cursor as the shell will read it: without the quote it
# opens and without the backslashes of its escapes, so that it can be
# matched against the names on disk.
_kalvorin_cli_dequote()
{
    local word=$1 plain="" i c
    case $word in
        \'*) plain=${word#\'} ;;
        \"*) plain=${word#\"} ;;
        *)
            for ((i = 0; i < ${#word}; i++)); do
                c=${word:i:1}
                if [[ $c == \\ ]]; then
                    ((i++))
                    c=${word:i:1}
                fi
                plain+=$c
            done
            ;;
    esac
    printf -v "$2" '%s' "$plain"
}

_kalvorin_cli()
{
    local cur prev word command="" i
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if [[ $word == convert || $word == copy || $word == undo || $word == rename ]]; then
            command=$word
            break
        fi
    done

    if [[ -z $command ]]; then
        COMPREPLY=($(compgen -W 'convert copy rename undo --list-schemes --help --version' -- "$cur"))
        return
    fi
    case $prev in
        -l|--max-length|-j|--jobs) return ;;
        --map) compopt -o filenames 2>/dev/null; COMPREPLY=($(compgen -f -- "$cur")); return ;;
        --scheme) COMPREPLY=($(compgen -W 'kalvorin gost-b icao ua web' -- "$cur")); return ;;
        --separator) COMPREPLY=($(compgen -W '_ -' -- "$cur")); return ;;
    esac
    local after_dashes=""
    for ((i++; i < COMP_CWORD; i++)); do
        [[ ${COMP_WORDS[i]} == -- ]] && after_dashes=1
    done
    if [[ $command == undo ]]; then
        if [[ $cur == -* && -z $after_dashes ]]; then
            COMPREPLY=($(compgen -W '-n --dry-run --help --' -- "$cur"))
        else
            compopt -o filenames 2>/dev/null
            COMPREPLY=($(compgen -f -- "$cur"))
        fi
        return
    fi
    if [[ $command == rename && $cur == -* && -z $after_dashes ]]; then
        COMPREPLY=($(compgen -W '-r --recursive -l --max-length -n --dry-run -v --verbose --map --scheme --separator --squeeze --help --' -- "$cur"))
        return
    fi
    if [[ $command == convert ]]; then
        [[ $cur == -* ]] && COMPREPLY=($(compgen -W '--file-names -l --max-length -0 --null --scheme --separator --squeeze --help' -- "$cur"))
        return
    fi
    if [[ $cur == -* && -z $after_dashes ]]; then
        COMPREPLY=($(compgen -W '-r --recursive --map -l --max-length -j --jobs --create-target -n --dry-run -v --verbose --scheme --separator --squeeze --help --' -- "$cur"))
        return
    fi
    # Folder names one a line, taken whole: a space or a quote in a name is
    # part of it. Readline then quotes each as `ls` completion does and ends
    # a folder with "/".
    local folder
    _kalvorin_cli_dequote "$cur" folder
    compopt -o filenames 2>/dev/null
    local IFS=$'\n'
    COMPREPLY=($(compgen -d -- "$folder"))
}
complete -F _kalvorin_cli kalvorin-cli
