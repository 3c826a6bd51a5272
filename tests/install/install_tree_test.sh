#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# cmake --install into a scratch DESTDIR: exactly the expected files land under the prefix, and
# the programs run from there: velra on the installed sample pack in tmux up to its menu and
# out again, velra-pack check on the same pack clean.
set -euo pipefail
build=$1
source_dir=$VELRA_SOURCE
destdir=$(mktemp -d)
prefix=/usr
root=$destdir$prefix

DESTDIR=$destdir cmake --install "$build" --prefix "$prefix" >"$destdir.log" ||
  { cat "$destdir.log" >&2; rm -rf "$destdir" "$destdir.log"; exit 1; }
rm -f "$destdir.log"

# shellcheck source=SCRIPTDIR/../e2e/lib/e2e_tmux.sh
source "$source_dir/tests/e2e/lib/e2e_tmux.sh" "$root/bin/velra"
# A tmux server of this test's own, read by the library's t().
# shellcheck disable=SC2034
socket="velra-install-$$"
trap 'e2e_cleanup; rm -rf "$destdir"' EXIT

programs=(velra)
[ "$VELRA_HAS_PACK_TOOL" = 1 ] && programs+=(velra-pack)
[ "$VELRA_HAS_WINDOW" = 1 ] && programs+=(velra-window)

expected=(share/velra/pack/velra01.ndx share/velra/pack/velra01.dat
  share/doc/velra/README.md share/doc/velra/README.pack.md)
# The README's pictures go with it.
while IFS= read -r picture; do
  expected+=("share/doc/velra/$picture")
done < <(cd "$source_dir" && find README -maxdepth 1 -name '*.png' 2>/dev/null)
for program in "${programs[@]}"; do
  expected+=("bin/$program" "share/man/man1/$program.1")
done
[ "$VELRA_SHIPS_WEB_FILES" = 1 ] &&
  expected+=(share/velra/web/index.html share/velra/web/sw.js share/velra/web/velra.js
             share/velra/web/velra.wasm)
found=$(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
[ "$found" = "$wanted" ] ||
  fail "installed files differ from the expected ones:
$(diff <(echo "$wanted") <(echo "$found") || true)"
[ -z "$(cd "$destdir" && find . -mindepth 1 -maxdepth 1 ! -name "${prefix#/}")" ] ||
  fail "files outside the prefix: $(cd "$destdir" && ls -A)"
ok "the tree under $prefix: ${#expected[@]} files, programs: ${programs[*]}"
[ "$VELRA_HAS_PACK_TOOL" = 1 ] || echo "skip velra-pack: not built in this tree"
[ "$VELRA_HAS_WINDOW" = 1 ] || echo "skip velra-window: not built in this tree"

for program in "${programs[@]}"; do
  [ -x "$root/bin/$program" ] || fail "bin/$program is not executable"
  head -1 "$root/share/man/man1/$program.1" | grep -qF "\"velra $VELRA_VERSION\"" ||
    fail "$program.1 does not carry the release number $VELRA_VERSION: $(head -1 "$root/share/man/man1/$program.1")"
done
for file in velra01.ndx velra01.dat; do
  cmp -s "$source_dir/pack/$file" "$root/share/velra/pack/$file" || fail "pack/$file changed on install"
done
cmp -s "$source_dir/README.md" "$root/share/doc/velra/README.md" || fail "README changed on install"
while IFS= read -r link; do
  [ -f "$root/share/doc/velra/$link" ] || fail "the installed README links $link, which is not there"
done < <(grep -o '](README/[^)]*)' "$root/share/doc/velra/README.md" | sed 's/^](//; s/)$//')
ok "programs executable, manual pages numbered $VELRA_VERSION, pack and README as in the source"
for program in "${programs[@]}"; do
  # man finds each page where the prefix puts it.
  page=$(MANPATH=$root/share/man man -w "$program" 2>&1) || fail "man -w $program: $page"
  [ "$page" = "$root/share/man/man1/$program.1" ] || fail "man -w $program found $page"
  printed=$("$root/bin/$program" --version 2>&1) || fail "installed $program --version: $printed"
  [ "$printed" = "$program $VELRA_VERSION" ] || fail "installed $program --version printed '$printed'"
  [ "$program" = velra-pack ] && continue
  # The readers' help names the sample pack where this install put it, not where the build
  # was configured to.
  printed=$("$root/bin/$program" --help 2>&1) || fail "installed $program --help: $printed"
  grep -qxF "  $program $root/share/velra/pack" <<<"$printed" ||
    fail "installed $program --help does not name $root/share/velra/pack: $printed"
done
ok "man finds every page under the prefix; the installed tools print $VELRA_VERSION"
ok "the installed readers' help names the installed sample pack"
# Run from a build folder in the source tree, before any install, velra names the tree's pack.
# It finds its own path with links resolved.
real_source=$(realpath "$source_dir")
if [ "$(realpath "$build/..")" = "$real_source" ]; then
  printed=$("$build/velra" --help 2>&1) || fail "the built velra --help: $printed"
  grep -qxF "  velra $real_source/pack" <<<"$printed" ||
    fail "the built velra --help does not name $real_source/pack: $printed"
  ok "the built velra's help names the source tree's pack"
fi

# As the README says: velra, naming the installed pack.
start_shell "$destdir"
velra="$root/bin/velra $root/share/velra/pack"
run_velra
wait_for_text "by "
key Escape
wait_for_text "Viewer credits:" 20
expect_terminal_restored "installed velra on the installed pack" 0

# The installed velra-pack on the installed pack, from inside it as a writer would run it.
if [ "$VELRA_HAS_PACK_TOOL" = 1 ]; then
  report=$(cd "$root/share/velra/pack" && "$root/bin/velra-pack" check 2>&1) ||
    fail "velra-pack check on the installed pack:
$report"
  ok "velra-pack check on the installed pack: clean ($(tail -1 <<<"$report"))"
fi
# With the browser build installed, velra-pack web publishes with it, not told where.
if [ "$VELRA_HAS_PACK_TOOL" = 1 ] && [ "$VELRA_SHIPS_WEB_FILES" = 1 ]; then
  report=$("$root/bin/velra-pack" web "$root/share/velra/pack" "$destdir/page" 2>&1) ||
    fail "installed velra-pack web: $report"
  grep -qF "(from $root/share/velra/web)" <<<"$report" ||
    fail "installed velra-pack web did not take the installed browser build: $report"
  ok "installed velra-pack web publishes with the installed browser build"
fi
