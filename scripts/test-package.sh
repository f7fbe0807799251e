#!/usr/bin/env bash
# Checks what a user gets from `cmake --install` and from the Debian package:
# the installed tree run from a temporary prefix with the source and build
# folders out of reach, the desktop entry, the AppStream metainfo, the manual
# pages, the package's control data and contents, lintian, and an install,
# trigger run and removal by dpkg in a throwaway root (never the system's).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=$(realpath -m "${CPL_PACKAGE_BUILD_DIR:-build-package}")

app_id=com.brennmark.cpl_tk3x0
package=cpl-tk3x0
icon_sizes=(16 22 24 32 48 64 128 256)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
private_lib=lib/$multiarch/cpl-tk3x0

# Everything under /usr that the package holds, what only the package holds,
# and what `cmake --install` adds for building against the library.
expected_runtime=(
  bin/cpl-tk3x0
  bin/tk3x0-sim
  "$private_lib/libtk3x0modbus.so.1"
  "$private_lib/libtk3x0modbus.so.1.0.0"
  "share/applications/$app_id.desktop"
  share/cpl-tk3x0/english.lng
  share/cpl-tk3x0/russian.lng
  "share/doc/$package/changelog.gz"
  "share/doc/$package/copyright"
  "share/icons/hicolor/scalable/apps/$app_id.svg"
  "share/metainfo/$app_id.metainfo.xml"
  share/man/man1/cpl-tk3x0.1.gz
  share/man/man1/tk3x0-sim.1.gz
)
for size in "${icon_sizes[@]}"; do
  expected_runtime+=("share/icons/hicolor/${size}x${size}/apps/$app_id.png")
done
expected_development=(
  include/cpl-tk3x0/mbus.h
  "$private_lib/libtk3x0modbus.so"
)
installed_programs=(bin/cpl-tk3x0 bin/tk3x0-sim)

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
ok() { echo "ok: $*"; }
check() {  # what, command...: the command's success is the check
  local what=$1 out
  shift
  if out=$("$@" 2>&1); then
    ok "$what"
  else
    fail "$what"
    echo "$out" >&2
  fi
}
expect() {  # what, expected, actual
  if [ "$2" = "$3" ]; then ok "$1${3:+: $3}"; else fail "$1: '$3', expected '$2'"; fi
}
sorted() { printf '%s\n' "$@" | sort; }
same_list() {  # what, expected (newline list), actual (newline list)
  if [ "$2" = "$3" ]; then
    ok "$1"
  else
    fail "$1 differs (< missing, > unexpected):"
    diff <(echo "$2") <(echo "$3") | grep '^[<>]' >&2 || true
  fi
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs an installed program with a bare environment from /, and, where user
# namespaces allow it, with the source and build folders hidden under empty
# mounts, so nothing can be found through them.
hidden=("$root")
case "$build" in "$root"/*) ;; *) hidden+=("$build") ;; esac
if unshare -rm true 2>/dev/null; then
  run_installed() {
    # shellcheck disable=SC2016 # the inner shell expands its own arguments
    unshare -rm sh -c '
      while [ "$1" != -- ]; do mount -t tmpfs none "$1" || exit 99; shift; done
      shift; cd / && exec env -i PATH=/usr/bin:/bin "$@"' sh "${hidden[@]}" -- "$@"
  }
else
  echo "note: no user namespace here; installed programs run with a bare environment but the build folder stays visible"
  run_installed() { (cd / && env -i PATH=/usr/bin:/bin "$@"); }
fi

# --- the package build ------------------------------------------------------
started=$SECONDS
bash scripts/build-package.sh "$build"
build_seconds=$((SECONDS - started))
shopt -s nullglob
debs=("$build"/*.deb)
shopt -u nullglob
[ ${#debs[@]} -eq 1 ] || { echo "FAIL: expected one package in $build, found ${#debs[@]}" >&2; exit 1; }
deb=${debs[0]}
checks_started=$SECONDS

# --- cmake --install into a temporary prefix --------------------------------
stage=$work/stage
DESTDIR=$stage cmake --install "$build" >/dev/null
prefix=$stage/usr
same_list "installed tree" \
  "$(sorted "${expected_runtime[@]}" "${expected_development[@]}")" \
  "$(cd "$stage" && find . ! -type d | sed 's|^\./usr/||' | sort)"

for program in "${installed_programs[@]}"; do
  file=$prefix/$program
  # The loader must find the private library through the program's own
  # RUNPATH, relative to the program, whatever the prefix.
  expect "$program RUNPATH" "\$ORIGIN/../$private_lib" \
    "$(readelf -d "$file" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')"
  resolved=$(run_installed ldd "$file" | sed -n 's/.*libtk3x0modbus\.so\.1 => \([^ ]*\).*/\1/p' || true)
  expect "$program loads libtk3x0modbus from" "$prefix/$private_lib/libtk3x0modbus.so.1" \
    "$(realpath -ms "$resolved")"
done
run_installed "$prefix/bin/tk3x0-sim" --help >"$work/sim-help" 2>&1 || true
expect "installed tk3x0-sim --help" "Usage: tk3x0-sim [options]" "$(head -n 1 "$work/sim-help")"
expect "installed cpl-tk3x0 --version" "cpl-tk3x0 $(dpkg-parsechangelog -l "$root/packaging/changelog" -S Version)" \
  "$(run_installed "$prefix/bin/cpl-tk3x0" --version 2>&1 | head -n 1)"

# The installed program must find its language files in share/cpl-tk3x0: it
# then shows its window and runs until it is told to end (timeout's status
# 124); without them it says so at once (on standard error too, where this
# check reads it, while its message box waits for the user). A private
# settings folder keeps the user's own settings out of it.
run_program() {  # output file
  local status=0
  mkdir -p "$work/config"
  run_installed env QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/config" XDG_CONFIG_DIRS="$work/config" \
    XDG_RUNTIME_DIR="$work" timeout -s TERM 3 "$prefix/bin/cpl-tk3x0" >"$1" 2>&1 || status=$?
  echo "$status"
}
expect "installed cpl-tk3x0 finds its language files and runs" 124 "$(run_program "$work/program-run")"
check "installed cpl-tk3x0 said nothing about its language file" \
  test -z "$(grep 'language file' "$work/program-run" || true)"
mv "$prefix/share/cpl-tk3x0" "$work/languages-away"
run_program "$work/program-failed" >/dev/null
check "installed cpl-tk3x0 without its language files says so" grep -q "Cant open language file!" "$work/program-failed"
mv "$work/languages-away" "$prefix/share/cpl-tk3x0"

# --- desktop entry and metainfo ---------------------------------------------
desktop=$build/packaging/$app_id.desktop
metainfo=$build/packaging/$app_id.metainfo.xml
expect "desktop-file-validate" "" "$(desktop-file-validate "$desktop" 2>&1)"
check "appstreamcli validate" appstreamcli validate --no-net --pedantic "$metainfo"
check "appstreamcli validate-tree" appstreamcli validate-tree --no-net "$stage/usr/.."
expect "desktop entry's icon" "$app_id" "$(sed -n 's/^Icon=//p' "$desktop")"
check "the scalable icon is the program's icon" \
  cmp "$root/resources/icons/program.svg" "$prefix/share/icons/hicolor/scalable/apps/$app_id.svg"
for size in "${icon_sizes[@]}"; do
  expect "${size}x${size} icon" "PNG image data, $size x $size, 8-bit/color RGBA, non-interlaced" \
    "$(file -b "$prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png")"
done

# --- manual pages -----------------------------------------------------------
# Every page the build makes, installed or not yet.
pages=("$build"/packaging/gz/*.1.gz)
for page in "${pages[@]}"; do
  expect "warnings of man -l $(basename "$page")" "" \
    "$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)"
done
# The manual page lists exactly the options the simulator takes.
help_options=$( (grep -oE -- '--[a-z][a-z-]*' "$work/sim-help" || true; echo --help) | sort -u)
man_options=$(zcat "$prefix/share/man/man1/tk3x0-sim.1.gz" |
  sed -n '/^\.SH OPTIONS/,/^\.SH /p' | { grep -oE '\\-\\-[a-z][a-z\\-]*' || true; } | sed 's/\\-/-/g' | sort -u)
same_list "tk3x0-sim options in --help and in its manual page" "$help_options" "$man_options"

# --- the package ------------------------------------------------------------
field() { dpkg-deb -f "$deb" "$1"; }
changelog=$root/packaging/changelog
version=$(field Version)
expect Package "$package" "$(field Package)"
expect Section electronics "$(field Section)"
expect Priority optional "$(field Priority)"
# One version everywhere: control, changelog, metainfo, manual pages.
versions=$(
  echo "$version"
  dpkg-parsechangelog -l "$changelog" -S Version
  sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$metainfo"
  for page in "${pages[@]}"; do
    zcat "$page" | sed -n 's/^\.TH .*"CPL_TK3x0 \([^"]*\)".*/\1/p'
  done
)
expect "versions of control, changelog, metainfo and manual pages" "$version" "$(echo "$versions" | sort -u)"
# The build reads maintainer and release day from the changelog itself.
expect Maintainer "$(dpkg-parsechangelog -l "$changelog" -S Maintainer)" "$(field Maintainer)"
expect "metainfo release day" "$(date -d "$(dpkg-parsechangelog -l "$changelog" -S Date | sed 's/ [-+][0-9]*$//')" +%F)" \
  "$(sed -n 's/.*<release version="[^"]*" date="\([^"]*\)".*/\1/p' "$metainfo")"
depends=$(field Depends)
check "Depends from the binaries: $depends" grep -qE '(^|, )libc6 \(>= .*libstdc\+\+6 \(>= ' <<<"$depends"
check "Depends names Qt's widgets library" grep -qE '(^|, )libqt6widgets6' <<<"$depends"
check "Depends names Qt Charts (the live trend)" grep -qE '(^|, )libqt6charts6' <<<"$depends"
check "Description has a long text" test "$(field Description | wc -l)" -gt 3
# No maintainer scripts: the triggers of the desktop database and the icon
# cache do the work.
same_list "control files" "$(sorted control md5sums)" \
  "$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||' | grep -v '^$' | sort)"
expect "paths outside /usr" "" "$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v -E '^\./(usr/.*)?$' || true)"
same_list "package contents" "$(sorted "${expected_runtime[@]}")" \
  "$(dpkg-deb --fsys-tarfile "$deb" | tar -tv | grep -v '^d' | awk '{print $6}' | sed 's|^\./usr/||' | sort)"
echo "package contents:"
dpkg-deb -c "$deb" | grep -v '^d' | awk '{printf "  %8s %s%s%s\n", $3, $6, ($7 ? " " $7 : ""), ($8 ? " " $8 : "")}'

# Every tag lintian knows, down to pedantic ones; the overrides file explains
# each one left.
if lintian --fail-on error,warning,info,pedantic --info --pedantic --display-experimental \
  "$deb" >"$work/lintian" 2>&1; then
  ok "lintian: no tags"
else
  fail "lintian:"
fi
grep -v 'running with root privileges' "$work/lintian" || true

# --- dpkg in a throwaway root -----------------------------------------------
# A stand-in registers the same file trigger as hicolor-icon-theme
# (share/icons/hicolor) and notes when it fires. Maintainer scripts run
# without chroot, so the stand-in writes only below DPKG_ROOT.
if command -v fakeroot >/dev/null; then
  as_root=(fakeroot)
elif [ "$(id -u)" -eq 0 ]; then
  as_root=()
else
  as_root=(none)
fi
if [ "${as_root[*]}" = none ]; then
  echo "skip: dpkg in a throwaway root needs fakeroot (or root)"
else
  target=$work/root
  mkdir -p "$target"/var/lib/dpkg/{info,updates,triggers} "$target/var/tmp"
  touch "$target"/var/lib/dpkg/{status,available}
  watcher() {  # package name, watched folder
    local dir=$work/$1
    mkdir -p "$dir/DEBIAN"
    cat >"$dir/DEBIAN/control" <<EOF
Package: $1
Version: 1
Architecture: all
Maintainer: Test <test@example.invalid>
Description: notes when $2 changes
EOF
    echo "interest-noawait $2" >"$dir/DEBIAN/triggers"
    cat >"$dir/DEBIAN/postinst" <<EOF
#!/bin/sh
set -e
[ -n "\$DPKG_ROOT" ] || exit 1
[ "\$1" != triggered ] || echo "\$2" >>"\$DPKG_ROOT/var/tmp/$1"
EOF
    chmod 755 "$dir/DEBIAN/postinst"
    dpkg-deb --root-owner-group -b "$dir" "$work/$1.deb" >/dev/null
  }
  dpkg_root() {
    PATH=$PATH:/usr/sbin:/sbin "${as_root[@]}" dpkg --root="$target" --log="$work/dpkg.log" \
      --force-script-chrootless --force-depends "$@"
  }
  fired() {  # watcher, folder
    [ -f "$target/var/tmp/$1" ] && grep -qx "$2" "$target/var/tmp/$1"
  }
  watcher cpl-watch-icons /usr/share/icons/hicolor
  watcher cpl-watch-menu /usr/share/applications
  dpkg_root -i "$work/cpl-watch-icons.deb" "$work/cpl-watch-menu.deb" >/dev/null
  check "dpkg -i into a throwaway root" dpkg_root -i "$deb"
  check "installing fired the icon cache trigger" fired cpl-watch-icons /usr/share/icons/hicolor
  check "installing fired the desktop database trigger" fired cpl-watch-menu /usr/share/applications
  same_list "files dpkg installed" "$(sorted "${expected_runtime[@]}")" \
    "$(cd "$target/usr" && find . ! -type d | sed 's|^\./||' | sort)"
  expect "packaged tk3x0-sim --help" "Usage: tk3x0-sim [options]" \
    "$(run_installed "$target/usr/bin/tk3x0-sim" --help 2>&1 | head -n 1)"
  expect "packaged cpl-tk3x0 --version" "cpl-tk3x0 $version" "$(run_installed "$target/usr/bin/cpl-tk3x0" --version 2>&1 | head -n 1)"
  rm -f "$target/var/tmp/cpl-watch-icons"
  check "dpkg --purge" dpkg_root --purge "$package"
  expect "files left after --purge" "" "$(cd "$target" && find . ! -type d ! -path './var/*')"
  check "removal fired the icon cache trigger" fired cpl-watch-icons /usr/share/icons/hicolor
fi

echo "package build: ${build_seconds}s, checks: $((SECONDS - checks_started))s, $(du -k "$deb" | cut -f1) KiB: $deb"
if [ "$failures" -ne 0 ]; then
  echo "$failures package check(s) failed" >&2
  exit 1
fi
echo "all package checks passed"
