# bash completion for interp, crepl, korun and kox0: their options, then
# .vk files for interp and C sources for korun and kox0. Each program uses
# only its first argument, so nothing is offered after it.
_vesk_complete() {
    local cur=${COMP_WORDS[COMP_CWORD]} pattern options='--help -h --version -v'
    COMPREPLY=()
    ((COMP_CWORD == 1)) || return 0
    case ${1##*/} in
        interp) pattern='*.vk' ;;
        korun) pattern='*.c' options+=' --clean' ;;
        kox0) pattern='*.c' ;;
        *) pattern= ;;
    esac
    if [[ $cur == -* || -z $pattern ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
        return 0
    fi
    mapfile -t COMPREPLY < <(compgen -d -- "$cur"; compgen -f -X "!$pattern" -- "$cur")
}
complete -o filenames -F _vesk_complete interp crepl korun kox0
