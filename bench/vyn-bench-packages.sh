# Sourced by the benchmark scripts: installs the Debian packages their peers and inputs come
# from when run as root; otherwise names them and exits.
vyn_bench_packages() {
    local bench=$1
    shift
    if [[ $(id -u) -eq 0 ]]; then
        apt-get install -y "$@" >/dev/null
    else
        echo "$bench: needs the packages $*" >&2
        exit 2
    fi
}
