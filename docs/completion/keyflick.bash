# keyflick.bash - bash completion for keyflick and keyflick-sim, installed as
# share/bash-completion/completions/keyflick and .../keyflick-sim (bash-completion loads
# it by the command's name; it needs nothing of bash-completion's own).
#
#   keyflick    first argument: --help --version --check -- (after a "-"), else a
#               profile whose name does not start with "-"; after --check:
#               profiles; after --: one profile
#   keyflick-sim  first argument: a profile (it takes whatever it is as one)
#
# A profile is a *.kfp file, or a directory on the way to one; any file when none
# of those matches.

# _keyflick_profiles WORD: the profiles that complete WORD, into COMPREPLY.
_keyflick_profiles() {
    local IFS=$'\n'
    compopt -o filenames 2>/dev/null
    COMPREPLY=($(compgen -f -X '!*.[kK][fF][pP]' -- "$1") $(compgen -d -- "$1"))
    [ ${#COMPREPLY[@]} -eq 0 ] && COMPREPLY=($(compgen -f -- "$1"))
}

_keyflick() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    COMPREPLY=()
    if [ "$COMP_CWORD" -eq 1 ]; then
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W '--help --version --check --' -- "$cur"))
        else
            # a profile named like an option needs "--" before it: not offered here
            _keyflick_profiles "$cur"
            local IFS=$'\n'
            COMPREPLY=($(printf '%s\n' "${COMPREPLY[@]}" | grep -v '^-'))
        fi
        return 0
    fi
    case ${COMP_WORDS[1]} in
    --check)
        if [ "$COMP_CWORD" -eq 2 ] && [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W '--' -- "$cur"))
        else
            _keyflick_profiles "$cur"
        fi
        ;;
    --) [ "$COMP_CWORD" -eq 2 ] && _keyflick_profiles "$cur" ;;
    esac  # the pad reads no argument after its profile
    return 0
}

_keyflick_sim() {
    COMPREPLY=()
    [ "$COMP_CWORD" -eq 1 ] && _keyflick_profiles "${COMP_WORDS[COMP_CWORD]}"
    return 0
}

complete -F _keyflick keyflick
complete -F _keyflick_sim keyflick-sim
