#!/usr/bin/env bash
# The desktop entry passes desktop-file-validate without a remark, holds the
# keys through which file managers open pictures with reliefscope, and lands
# in the MIME cache those file managers read.
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"

entry=$source_dir/data/reliefscope.desktop

remarks=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate refuses the entry"
expect_equal "desktop-file-validate remarks" "" "$remarks"

value_of() { sed -n "s/^$1=//p" "$entry"; }
while read -r key expected; do
    expect_equal "$key" "$expected" "$(value_of "$key")"
done <<'KEYS'
Type Application
Exec reliefscope %F
MimeType image/bmp;image/x-bmp;image/png;image/jpeg;image/tiff;image/gif;
Terminal true
Icon reliefscope
KEYS
for key in Name Comment Categories; do
    [ -n "$(value_of "$key")" ] || fail "$key is empty or missing"
done

applications=$scratch/applications
mkdir "$applications"
cp "$entry" "$applications/"
update-desktop-database "$applications"
for type in image/bmp image/x-bmp image/png image/jpeg image/tiff image/gif; do
    grep -qxF "$type=reliefscope.desktop;" "$applications/mimeinfo.cache" ||
        fail "the MIME cache does not open $type with reliefscope"
done
finish
