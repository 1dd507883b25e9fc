#!/bin/sh
# Link launcher of a program that takes some system libraries from their static archives:
#
#   vyn-static-link.sh ARCHIVE... -- LINKER ARGUMENT...
#
# Each argument naming the shared library of a listed archive /…/libNAME.a (a path ending in libNAME.so,
# or -lNAME) becomes the archive; the archives then follow the whole line again, in the order given (a
# library before those it needs), so what one archive needs of another, or of a library no target names
# (an archive's own dependencies), resolves wherever the line first named it.
set -eu

archives=
while [ "$#" -gt 0 ] && [ "$1" != "--" ]; do
    archives="$archives $1"
    shift
done
[ "$#" -gt 0 ] || { echo "vyn-static-link.sh: no -- before the link command" >&2; exit 2; }
shift

# The arguments are rebuilt in place: "set --" keeps each one whole, spaces and all.
count=$#
while [ "$count" -gt 0 ]; do
    arg=$1
    shift
    count=$((count - 1))
    case $arg in
        *.so | -l*)
            for archive in $archives; do
                name=${archive##*/lib}
                name=${name%.a}
                case $arg in
                    */lib"$name".so | -l"$name")
                        arg=$archive
                        break
                        ;;
                esac
            done
            ;;
    esac
    set -- "$@" "$arg"
done
# shellcheck disable=SC2086 # the archives' paths hold no spaces
exec "$@" $archives
