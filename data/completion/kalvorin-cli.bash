# bash completion for kalvorin-cli
_kalvorin_cli()
{
    local cur prev word command="" i
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if [[ $word == convert || $word == copy ]]; then
            command=$word
            break
        fi
    done

    if [[ -z $command ]]; then
        COMPREPLY=($(compgen -W 'convert copy --help --version' -- "$cur"))
        return
    fi
    case $prev in
        -l|--max-length) return ;;
    esac
    local after_dashes=""
    for ((i++; i < COMP_CWORD; i++)); do
        [[ ${COMP_WORDS[i]} == -- ]] && after_dashes=1
    done
    if [[ $command == convert ]]; then
        [[ $cur == -* ]] && COMPREPLY=($(compgen -W '--file-names -l --max-length --help' -- "$cur"))
        return
    fi
    if [[ $cur == -* && -z $after_dashes ]]; then
        COMPREPLY=($(compgen -W '-l --max-length --create-target -n --dry-run --help --' -- "$cur"))
        return
    fi
    compopt -o filenames 2>/dev/null
    COMPREPLY=($(compgen -d -- "$cur"))
}
complete -F _kalvorin_cli kalvorin-cli
