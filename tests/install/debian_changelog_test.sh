#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The Debian changelog made from a CHANGELOG.md: entries newest first with the packager's
# revision on the newest, items wrapped under their headings, the days of the week right, the
# Unreleased lines left out; and the tree's own CHANGELOG.md makes one for its release. A
# heading without a date, a newest release that is not the one built, a stray line and an
# impossible date each stop it with the line named.
#   debian_changelog_test.sh SOURCE_DIR VERSION
set -euo pipefail
source_dir=$1
version=$2
script=$source_dir/packaging/debian_changelog.cmake
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
ok() { echo "ok   $*"; }

# make MARKDOWN VERSION: the changelog on stdout, cmake's complaint on stderr.
make() {
  cmake -DMARKDOWN="$1" -DPACKAGE=velra -DVERSION="$2" -DREVISION=3 \
    "-DMAINTAINER=A Packager <a@example.org>" -DOUT="$scratch/out" -P "$script" &&
    cat "$scratch/out"
}

cat >"$scratch/CHANGELOG.md" <<'EOF'
# Changelog

What a reader would notice.

## Unreleased

### Added
- not yet released

## 0.2.0 - 2028-02-29

### Added
- A licence: GPL-2.0-or-later (`LICENSE`), since the pixel renderer embeds console-data's
  GPL-2 font; every source file says so in its first comment [licence].
- One more.

### Fixed
- A [ bracket; and a semicolon.

## 0.1.0 - 2026-12-24

- The first release.
EOF
cat >"$scratch/wanted" <<'EOF'
velra (0.2.0-3) unstable; urgency=medium

  * Added:
    - A licence: GPL-2.0-or-later (LICENSE), since the pixel renderer embeds
      console-data's GPL-2 font; every source file says so in its first
      comment [licence].
    - One more.
  * Fixed:
    - A [ bracket; and a semicolon.

 -- A Packager <a@example.org>  Tue, 29 Feb 2028 00:00:00 +0000

velra (0.1.0-1) unstable; urgency=medium

  * The first release.

 -- A Packager <a@example.org>  Thu, 24 Dec 2026 00:00:00 +0000
EOF
make "$scratch/CHANGELOG.md" 0.2.0 >"$scratch/made" || fail "the changelog was not made"
diff -u "$scratch/wanted" "$scratch/made" || fail "the changelog differs from the wanted one"
ok "two releases: newest first, its revision 3, items wrapped under their headings"

# The tree's own: one entry per release, none longer than lintian's 80 columns.
make "$source_dir/CHANGELOG.md" "$version" >"$scratch/tree" || fail "the tree's CHANGELOG.md makes none"
[ "$(head -1 "$scratch/tree")" = "velra ($version-3) unstable; urgency=medium" ] ||
  fail "the tree's changelog begins: $(head -1 "$scratch/tree")"
long=$(awk 'length > 80' "$scratch/tree")
[ -z "$long" ] || fail "lines over 80 columns: $long"
ok "the tree's CHANGELOG.md makes the entry for $version"

# name | what replaces the 0.2.0 heading | the words the complaint must hold
while IFS='|' read -r name heading complaint; do
  sed "s/^## 0.2.0 - 2028-02-29\$/$heading/" "$scratch/CHANGELOG.md" >"$scratch/bad.md"
  if make "$scratch/bad.md" 0.2.0 >/dev/null 2>"$scratch/complaint"; then
    fail "$name: made a changelog"
  fi
  grep -qF -- "$complaint" "$scratch/complaint" || fail "$name: $(cat "$scratch/complaint")"
  ok "$name: refused ($complaint)"
done <<'EOF'
a release without its date|## 0.2.0|bad.md:10: a release heading is
a date that cannot be|## 0.2.0 - 2028-13-01|not a date YYYY-MM-DD: 2028-13-01
a newest release not the one built|## 0.3.0 - 2028-02-29|the newest release is "0.3.0", not 0.2.0
a stray line in a release|## 0.2.0 - 2028-02-29\nsome words|bad.md:11: a release holds
EOF
