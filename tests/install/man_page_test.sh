#!/usr/bin/env bash
# The manual page renders through man without a warning and covers what a
# user looks up: usage, the two-file form, every key, the mouse, the formats
# read, the exit statuses and the console messages.
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"

page=$source_dir/data/reliefscope.1

# w: every kind of groff warning ("all" leaves some out).
rendered=$scratch/rendered
LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=w -E UTF-8 -l "$page" >"$rendered" 2>"$scratch/warnings" ||
    fail "man cannot render the page"
expect_equal "warnings from man" "" "$(cat "$scratch/warnings")"

for section in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS MOUSE "FILE FORMATS" "EXIT STATUS" DIAGNOSTICS; do
    grep -qx "$section" "$rendered" || fail "no section $section"
done

# The text between a section's heading and the next heading.
section_text() { sed -n "/^$1\$/,/^[A-Z]/{/^[A-Z]/!p}" "$rendered"; }

# A key's paragraph follows a blank line, its tag at column 8 and its text at
# column 15; "8 / 2" tags a pair. Keys that share a paragraph stand one a
# line above its text, each line no longer than a tag.
listed_keys=$(section_text KEYS | awk '(previous == "" || tagAbove) && substr($0, 1, 7) ~ /^ +$/ &&
    substr($0, 8, 1) != " " {
        if (substr($0, 14, 1) == " " && substr($0, 15, 1) != " ") { print substr($0, 8, 7); tagAbove = 0; previous = $0; next }
        if (length($0) <= 14) { print substr($0, 8); tagAbove = 1; previous = $0; next }
    }
    { tagAbove = 0; previous = $0 }' |
    sed 's/ *$//; s| / |\n|g' | key_names)
expect_equal "keys in KEYS" "$key_map" "$listed_keys"

# A mouse action's paragraph follows a blank line with its tag at column 8:
# a short tag has its text beside it at column 15, a long one below it.
listed_actions=$(section_text MOUSE | awk '
    tag != "" && substr($0, 1, 14) ~ /^ +$/ && substr($0, 15, 1) != " " { print tag }
    { tag = "" }
    previous == "" && substr($0, 1, 7) ~ /^ +$/ && substr($0, 8, 1) != " " {
        if (substr($0, 14, 1) == " " && substr($0, 15, 1) != " ") print substr($0, 8, 7); else tag = substr($0, 8)
    }
    { previous = $0 }' | sed 's/ *$//' | tr '[:upper:]' '[:lower:]')
expect_equal "actions in MOUSE" "$mouse_actions" "$listed_actions"

# Said word for word: the console messages as the program prints them, the
# two-file form and the options.
while IFS= read -r text; do
    grep -qF -- "$text" "$rendered" || fail "text missing: $text"
done <<'TEXTS'
faut balancer un fichier .bmp sur le programme
que vous venez d'executer :)
width x height
agx = angle
Le boutton button a ete enfoncer en x, y
Le boutton button a ete relacher en x, y
reliefscope: file: reason
reliefscope: file: shown at 1/n, w x h of w0 x h0
reliefscope colours.bmp heights.bmp
--help
--version
--shade
--map
--stl out.stl
--width mm
--base mm
--max-error mm
reliefscope: wrote out.stl: T triangles, W x D x H mm
--profile x1,y1,x2,y2 out.csv
reliefscope: wrote out.csv: N points
TEXTS
finish
