# Bash completion of vodaris-report: its options, as its --help lists them,
# and after each the files it takes; data files (.vdr) elsewhere.

_vodaris_report() {
    local cur prev words cword
    _init_completion || return

    case $prev in
        -d)
            _filedir -d
            return
            ;;
        --summary | --scenarios | --sensitivity | --uncertainty)
            _filedir csv
            return
            ;;
        --study)
            _filedir toml
            return
            ;;
        --html)
            _filedir html
            return
            ;;
        --encoding)
            COMPREPLY=($(compgen -W 'utf-8 8bit' -- "$cur"))
            return
            ;;
        -o)
            _filedir DAT
            return
            ;;
        -j)
            return
            ;;
    esac

    # After "--" every word is a data file.
    local i
    for ((i = 1; i < cword; i++)); do
        if [[ ${words[i]} == -- ]]; then
            _filedir vdr
            return
        fi
    done
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '$(_parse_help "$1") --' -- "$cur"))
        return
    fi
    _filedir vdr
} &&
    complete -F _vodaris_report vodaris-report
