#!/usr/bin/env bash
# cmake --install into a temporary prefix puts every file in place and
# nothing else; the desktop entry's program and icon resolve in that tree;
# the installed binary runs, without a display, its usage path.
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"

prefix=$(install_into_scratch)
expect_equal "files installed" "$installed_files" "$(files_below "$prefix")"

binary=$prefix/bin/reliefscope
[ -x "$binary" ] || fail "bin/reliefscope is not executable"
file --brief "$binary" | grep -q '^ELF .* executable' || fail "bin/reliefscope is not an ELF executable"
while read -r installed source; do
    cmp -s "$prefix/$installed" "$source_dir/$source" || fail "$installed differs from $source"
done <<'SOURCES'
share/applications/reliefscope.desktop data/reliefscope.desktop
share/icons/hicolor/scalable/apps/reliefscope.svg data/reliefscope.svg
share/man/man1/reliefscope.1 data/reliefscope.1
SOURCES

entry=$prefix/share/applications/reliefscope.desktop
program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
[ -x "$prefix/bin/$program" ] || fail "Exec names $program, which is not in bin/"
icon=$(sed -n 's/^Icon=//p' "$entry")
[ -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "Icon names $icon, which is not installed"
expect_equal "icon type" image/svg+xml "$(file --brief --mime-type "$prefix/share/icons/hicolor/scalable/apps/$icon.svg")"

status=0
env -u DISPLAY "$binary" >"$scratch/out" 2>"$scratch/err" || status=$?
expect_equal "usage status" 1 "$status"
expect_equal "usage on standard output" "faut balancer un fichier .bmp sur le programme
que vous venez d'executer :)" "$(cat "$scratch/out")"
expect_equal "usage standard error" "" "$(cat "$scratch/err")"
finish
