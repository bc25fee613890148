#!/usr/bin/env bash
# cpack -G DEB makes one package that holds exactly the installed files under
# /usr, owned by root with the usual modes; its dependencies are the packages
# of the libraries the binary links; it installs and removes cleanly.
#
# The install and removal run dpkg on a private root whose database holds only
# the dependencies, copied from this system's: dpkg checks them for real, yet
# the system's own packages and dpkg lock are never touched. dpkg wants root,
# which CI and the developers' machines are.
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"

cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$scratch/cpack" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log" >&2; fail "cpack -G DEB failed"; finish; }
debs=("$scratch"/cpack/*.deb)
expect_equal "packages made" 1 "${#debs[@]}"
deb=${debs[0]}

version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build_dir/CPackConfig.cmake")
architecture=$(dpkg --print-architecture)
expect_equal "file name" "reliefscope_${version}_$architecture.deb" "$(basename "$deb")"
while read -r field expected; do
    expect_equal "$field" "$expected" "$(dpkg-deb --field "$deb" "$field")"
done <<FIELDS
Package reliefscope
Version $version
Architecture $architecture
Section graphics
Priority optional
FIELDS
for field in Maintainer Description; do
    [ -n "$(dpkg-deb --field "$deb" "$field")" ] || fail "$field is empty"
done

# Contents as "mode owner path", without the folders, which are checked apart.
contents=$(dpkg-deb --contents "$deb")
expected_contents=$(while read -r path; do
    mode=-rw-r--r--
    [ "${path%/*}" = bin ] && mode=-rwxr-xr-x
    echo "$mode root/root ./usr/$path"
done <<<"$installed_files")
expect_equal "package contents" "$expected_contents" "$(awk '$1 !~ /^d/ { print $1, $2, $6 }' <<<"$contents")"
expect_equal "folders not drwxr-xr-x root/root" "" "$(awk '$1 ~ /^d/ && ($1 != "drwxr-xr-x" || $2 != "root/root")' <<<"$contents")"

dpkg-deb --extract "$deb" "$scratch/extracted"
binary=$scratch/extracted/usr/bin/reliefscope
file --brief "$binary" | grep -q ', stripped' || fail "the packaged binary is not stripped"

# Each library the binary links, by the package that owns it here.
multiarch=$(dpkg-architecture --query DEB_HOST_MULTIARCH 2>/dev/null)
linked_packages=$(readelf --dynamic "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p' | while read -r soname; do
    dpkg --search "*/$multiarch/$soname" | sed 's/[:,].*//'
done | LC_ALL=C sort -u)
depends=$(dpkg-deb --field "$deb" Depends)
dependency_names=$(sed 's/([^)]*)//g; s/,/\n/g; s/ //g' <<<"$depends" | LC_ALL=C sort -u)
expect_equal "Depends ($depends) against the linked libraries' packages" "$linked_packages" "$dependency_names"
grep -qx libglut3.12 <<<"$dependency_names" || fail "Depends lacks freeglut (libglut3.12)"

# dpkg installs into a private root only for the superuser; elsewhere the
# package's contents and dependencies above are what can be checked.
if [ "$(id -u)" -ne 0 ]; then
    finish
    echo "skipped: installing and removing the package needs root"
    exit 77
fi

root=$scratch/root
admin=$root/var/lib/dpkg
mkdir -p "$admin/info" "$admin/updates" "$admin/triggers"
touch "$admin/available"
# shellcheck disable=SC2086 # one word a package
dpkg-query --status $dependency_names >"$admin/status"
# shellcheck disable=SC2086
for package in $(dpkg-query --show --showformat='${binary:Package}\n' $dependency_names); do
    : >"$admin/info/$package.list"
done

dpkg --root="$root" --install "$deb" >"$scratch/install.log" 2>"$scratch/install.err" || fail "dpkg --install failed"
expect_equal "dpkg --install errors and warnings" "" "$(cat "$scratch/install.err")"
expect_equal "status after install" "install ok installed" \
    "$(dpkg-query --admindir="$admin" --show --showformat='${Status}' reliefscope)"
expect_equal "files installed by dpkg" "$installed_files" "$(files_below "$root/usr")"

dpkg --root="$root" --remove reliefscope >"$scratch/remove.log" 2>"$scratch/remove.err" || fail "dpkg --remove failed"
expect_equal "dpkg --remove errors and warnings" "" "$(cat "$scratch/remove.err")"
[ ! -e "$root/usr" ] || fail "dpkg --remove left behind: $(cd "$root" && find usr)"
dpkg-query --admindir="$admin" --show reliefscope >/dev/null 2>&1 && fail "reliefscope is still known after removal"
finish
