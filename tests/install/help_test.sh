#!/usr/bin/env bash
# The installed binary answers --help and -h, without a display, with exit
# status 0 and a usage whose key map lists every key and what the mouse does;
# and --version with the project's version.
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"

binary=$(install_into_scratch)/bin/reliefscope
for option in --help -h; do
    status=0
    env -u DISPLAY "$binary" "$option" >"$scratch/out" 2>"$scratch/err" || status=$?
    expect_equal "$option status" 0 "$status"
    expect_equal "$option standard error" "" "$(cat "$scratch/err")"
    grep -q '^Usage: reliefscope ' "$scratch/out" || fail "$option prints no usage line"
    # The key map: the indented lines after "Keys:", each led by a key or a
    # pair "8 / 2".
    listed_keys=$(sed -n '/^Keys:$/,/^$/{s/^  \([^ ]\+\( \/ [^ ]\+\)\?\) .*/\1/p}' "$scratch/out" |
        sed 's| / |\n|g' | key_names)
    expect_equal "$option key map" "$key_map" "$listed_keys"
    listed_actions=$(sed -n '/^Mouse:$/,/^$/{s/^  \([a-z]\+\( [a-z]\+\)\?\)  .*/\1/p}' "$scratch/out")
    expect_equal "$option mouse" "$mouse_actions" "$listed_actions"
done

version=$(sed -n 's/^project(reliefscope VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
status=0
env -u DISPLAY "$binary" --version >"$scratch/out" 2>"$scratch/err" || status=$?
expect_equal "--version status" 0 "$status"
expect_equal "--version output" "reliefscope $version" "$(cat "$scratch/out")"
expect_equal "--version standard error" "" "$(cat "$scratch/err")"
finish
