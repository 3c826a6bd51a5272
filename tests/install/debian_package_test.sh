#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# cpack -G DEB from a Release tree of only the installed programs: velra's package, and
# velra-window's beside it where that is built; their control fields and contents are right,
# and unpacked into a scratch root their programs run from there.
set -euo pipefail
tree=$1
source_dir=$VELRA_SOURCE
version=$VELRA_VERSION
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
ok() { echo "ok   $*"; }

started=$(date +%s)
cmake -S "$source_dir" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELRA_TESTS=OFF \
  -DVELRA_BENCH=OFF -DVELRA_FUZZ=OFF -DVELRA_SANITIZE=OFF -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
  >"$scratch/configure.log" || { cat "$scratch/configure.log" >&2; fail "configure"; }
cmake --build "$tree" -j 4 --target velra_installed_programs >"$scratch/build.log" ||
  { tail -30 "$scratch/build.log" >&2; fail "build"; }
rm -f "$tree"/*.deb
(cd "$tree" && cpack -G DEB) >"$scratch/cpack.log" || { cat "$scratch/cpack.log" >&2; fail "cpack"; }

architecture=$(dpkg --print-architecture)
packages=(velra)
[ "$VELRA_HAS_WINDOW" = 1 ] && packages+=(velra-window)
built=$(find "$tree" -maxdepth 1 -name '*.deb' -printf '%f\n' | sort)
wanted=$(for package in "${packages[@]}"; do echo "${package}_${version}_$architecture.deb"; done | sort)
[ "$built" = "$wanted" ] || fail "cpack made: $built; wanted: $wanted"
ok "built $(echo "$built" | tr '\n' ' ')in $(($(date +%s) - started)) s"
[ "$VELRA_HAS_WINDOW" = 1 ] || echo "skip velra-window's package: not built in this tree"

deb_of() { echo "$tree/${1}_${version}_$architecture.deb"; }
field() { dpkg-deb --field "$(deb_of "$1")" "$2"; }
for package in "${packages[@]}"; do
  [ "$(field "$package" Package)" = "$package" ] || fail "Package: $(field "$package" Package)"
  [ "$(field "$package" Version)" = "$version" ] ||
    fail "$package Version: $(field "$package" Version), wanted $version"
  [ "$(field "$package" Section)" = text ] || fail "$package Section: $(field "$package" Section)"
  grep -qE '^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$' <<<"$(field "$package" Maintainer)" ||
    fail "$package Maintainer is not a name and an address: $(field "$package" Maintainer)"
  # Found by dpkg-shlibdeps from what the programs link, not written by hand.
  grep -qE '(^|, )libc6 \(>= [0-9.]+\)' <<<"$(field "$package" Depends)" ||
    fail "$package Depends: $(field "$package" Depends)"
  ok "control: $package $version, section text, depends $(field "$package" Depends)"
done
# Reading in a terminal needs no SDL.
! grep -q libsdl <<<"$(field velra Depends)" || fail "velra depends on SDL: $(field velra Depends)"
if [ "$VELRA_HAS_WINDOW" = 1 ]; then
  depends=$(field velra-window Depends)
  if ! grep -qF "velra (= $version)" <<<"$depends" || ! grep -q 'libsdl2' <<<"$depends"; then
    fail "velra-window should depend on velra $version and SDL2: $depends"
  fi
fi

contents() { # PACKAGE PROGRAM...: the paths each package must hold
  local package=$1 listing path
  shift
  local -a paths=()
  [ "$package" = velra ] && paths+=(./usr/share/velra/pack/velra01.ndx
    ./usr/share/velra/pack/velra01.dat ./usr/share/doc/velra/README.md)
  for program in "$@"; do paths+=("./usr/bin/$program" "./usr/share/man/man1/$program.1.gz"); done
  listing=$(dpkg-deb -c "$(deb_of "$package")" | awk '{print $NF}')
  for path in "${paths[@]}"; do
    grep -qxF -- "$path" <<<"$listing" || fail "$package has no $path; it has:
$listing"
  done
  ok "contents of $package: ${#paths[@]} files in place, manual pages gzipped"
}
velra_programs=(velra)
[ "$VELRA_HAS_PACK_TOOL" = 1 ] && velra_programs+=(velra-pack)
contents velra "${velra_programs[@]}"
[ "$VELRA_HAS_WINDOW" = 1 ] && contents velra-window velra-window

for package in "${packages[@]}"; do dpkg -x "$(deb_of "$package")" "$scratch/root"; done
installed=$scratch/root/usr
for program in "$installed"/bin/*; do
  [[ $(file -b "$program") == *", stripped"* ]] || fail "$(basename "$program") is not stripped"
done
cmp -s "$source_dir/pack/velra01.dat" "$installed/share/velra/pack/velra01.dat" ||
  fail "the packaged data file differs from the source's"
zcat "$installed/share/man/man1/velra.1.gz" | sed -n 1p | grep -qF "\"velra $version\"" ||
  fail "velra.1.gz does not carry $version"

# velra takes no command line: run without a terminal, it must say so and end with 1.
status=0
message=$("$installed/bin/velra" </dev/null 2>&1 >/dev/null) || status=$?
if [ "$status" != 1 ] || [ "$message" != "velra: standard input and output must be a terminal" ]; then
  fail "unpacked velra without a terminal: status $status, '$message'"
fi
ok "unpacked velra runs: '$message'"

for program in velra-pack velra-window; do
  if [ ! -e "$installed/bin/$program" ]; then
    echo "skip $program --version: not built in this tree"
    continue
  fi
  printed=$("$installed/bin/$program" --version 2>&1) || fail "$program --version: $printed"
  [ "$printed" = "$program $version" ] || fail "$program --version printed '$printed', not $version"
  ok "unpacked $program --version: $printed"
done
if [ "$VELRA_HAS_PACK_TOOL" = 1 ]; then
  report=$("$installed/bin/velra-pack" check "$installed/share/velra/pack" 2>&1) ||
    fail "unpacked velra-pack check on the packaged pack: $report"
  ok "unpacked velra-pack check on the packaged pack: $(tail -1 <<<"$report")"
fi
# The browser build goes in the package where it was made before the tree was configured:
# the unpacked velra-pack web publishes with it, under this root, without being told where.
if [ "$VELRA_HAS_PACK_TOOL" = 1 ] && [ -f "$source_dir/build-web/web/velra.wasm" ]; then
  for name in index.html sw.js velra.js velra.wasm; do
    cmp -s "$source_dir/build-web/web/$name" "$installed/share/velra/web/$name" ||
      fail "the package's browser build lacks or differs in $name"
  done
  report=$("$installed/bin/velra-pack" web "$installed/share/velra/pack" "$scratch/page" 2>&1) ||
    fail "unpacked velra-pack web: $report"
  grep -qF "(from $installed/share/velra/web)" <<<"$report" ||
    fail "unpacked velra-pack web did not take the packaged browser build: $report"
  ok "unpacked velra-pack web publishes with the packaged browser build: $report"
else
  echo "skip the packaged browser build: scripts/build-web has not made one"
fi
