# Shared by the install and package tests: sourced as
#   source common.sh SOURCE_DIR BUILD_DIR
# Gives a private scratch folder removed on exit, failure reporting that lets
# a test list every fault before it ends, and the files an install must hold.
# shellcheck disable=SC2034 # the variables are for the tests that source this
set -euo pipefail

source_dir=$1
build_dir=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

faults=0
fail() {
    echo "FAIL: $*" >&2
    faults=$((faults + 1))
}
# Ends the test, failed if any check failed.
finish() {
    [ "$faults" -eq 0 ] || { echo "$faults check(s) failed" >&2; exit 1; }
}
# Fails unless the two texts are equal; shows both when they differ.
expect_equal() {
    local what=$1 expected=$2 actual=$3
    [ "$expected" = "$actual" ] || fail "$what"$'\n--- expected\n'"$expected"$'\n--- actual\n'"$actual"
}

# Every file an install puts below its prefix, and nothing else.
installed_files="bin/reliefscope
share/applications/reliefscope.desktop
share/icons/hicolor/scalable/apps/reliefscope.svg
share/man/man1/reliefscope.1"

# Brings listed key names, one a line, to the form of key_map: named keys
# (Space, Esc) in any case; single characters as they are, since keys are
# case-sensitive; sorted.
key_names() {
    awk 'length($0) > 1 { $0 = tolower($0) } { print }' | LC_ALL=C sort
}

# The key map in that form, as the README's table of keys lists it: the keys
# --help (the viewer's own key table) and the manual page must list, so that
# a key added to one of the three alone fails. A row's first cell names its
# keys, parted by " / ", ", " or " or ".
key_map=$(awk '/^### Keys/ { keys = 1; next } keys && /^#/ { exit }
    keys && /^\| / && !/^\| Key \|/ { split($0, cells, " \\| "); print substr(cells[1], 3) }' "$source_dir/README.md" |
    sed 's# / #\n#g; s#, #\n#g; s# or #\n#g' | key_names)

# What the mouse does, as the manual page and --help name it.
mouse_actions="left drag
right drag
wheel
left click
two clicks"

# The files below prefix, one relative path a line, sorted.
files_below() {
    (cd "$1" && find . -type f -printf '%P\n' -o -type l -printf '%P\n' | LC_ALL=C sort)
}

# Installs the build into a fresh prefix and prints the prefix.
install_into_scratch() {
    local prefix=$scratch/prefix
    cmake --install "$build_dir" --prefix "$prefix" >/dev/null
    echo "$prefix"
}
