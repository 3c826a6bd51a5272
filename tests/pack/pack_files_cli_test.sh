#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The files the real velra-pack writes and reads, where things go wrong: links planted at the
# names it writes, a pack file it cannot replace, a failed build over an old pack, a full
# disk (a small tmpfs, when run as root), a linked pack file for web, a read that fails part
# way through a file, memory that runs out, a build ended by a signal. Arguments: the
# program, the shipped pack's folder and the preloadable read that fails.
set -euo pipefail
program=$(realpath "$1")
shipped=$(realpath "$2")
failing_read=$(realpath "$3")
scratch=$(mktemp -d)
disk=$scratch/disk
cleanup() {
  chattr -i "$scratch/immutable/velra01.dat" 2>/dev/null || true
  if mountpoint -q "$disk" 2>/dev/null; then umount -l "$disk"; fi
  rm -rf "$scratch"
}
trap cleanup EXIT
source "$(dirname "$0")/cli_checks.sh"
expect_err() {  # expect_err DESCRIPTION TEXT: stderr holds TEXT
  grep -qF -- "$2" "$scratch/err" || fail "$1: stderr lacks '$2': $(head -c 400 "$scratch/err")"
}
# What a folder holds, links not followed: names, kinds, links' targets, and each file's size,
# modification time and bytes. (A folder's own time changes with any name made in it.)
state() {
  (cd "$1" && find . ! -type f -printf '%p %y %l\n' | sort &&
    find . -type f -printf '%p %s %T@\n' | sort && find . -type f -print0 | sort -z |
    xargs -0r md5sum)
}
old_pack() {  # old_pack FOLDER: a pack whose files have old times
  mkdir -p "$1"
  printf 'old index\r\n' >"$1/velra01.ndx"
  printf 'old data\r\n' >"$1/velra01.dat"
  touch -d '2001-02-03 04:05:06' "$1/velra01.ndx" "$1/velra01.dat"
}

expect_exit 0 "unpack the shipped pack" "$program" unpack "$shipped" "$scratch/src"
printf 'my own shell settings\n' >"$scratch/bashrc"
touch -d '2001-02-03 04:05:06' "$scratch/bashrc"
bashrc_before=$(state "$scratch" | grep ' ./bashrc\| bashrc$')

# Links planted at every name build has written through or may think its own.
mkdir -p "$scratch/linked"
for name in velra01.ndx velra01.dat velra01.ndx.new velra01.dat.new; do
  ln -s "$scratch/bashrc" "$scratch/linked/$name"
done
expect_exit 0 "build over planted links" "$program" build "$scratch/src" "$scratch/linked"
[ "$(state "$scratch" | grep ' ./bashrc\| bashrc$')" = "$bashrc_before" ] ||
  fail "the link's target was written"
for name in velra01.ndx velra01.dat; do
  [ -f "$scratch/linked/$name" ] && [ ! -L "$scratch/linked/$name" ] || fail "$name is left a link"
  cmp -s "$scratch/linked/$name" "$shipped/$name" || fail "$name is not the built pack"
done
for name in velra01.ndx.new velra01.dat.new; do
  [ "$(readlink "$scratch/linked/$name")" = "$scratch/bashrc" ] || fail "$name was touched"
done
ok "no planted link is written through, and no pack file is left a link"

# An index that cannot be replaced: a folder in its place.
old_pack "$scratch/folder-index"
rm "$scratch/folder-index/velra01.ndx"
mkdir -p "$scratch/folder-index/velra01.ndx/inside"
before=$(state "$scratch/folder-index")
expect_exit 1 "build where the index is a folder" "$program" build "$scratch/src" "$scratch/folder-index"
expect_err "the unreplaceable index" "$scratch/folder-index/velra01.ndx: is a folder"
expect_err "the unreplaceable index" "nothing written"
[ "$(state "$scratch/folder-index")" = "$before" ] || fail "the old data file was replaced"
ok "an index that cannot be replaced leaves the data file as it was, and is named"

# A data file that cannot be replaced once the index has been (immutable, which holds for
# root too): the index is put back as it was.
old_pack "$scratch/immutable"
if chattr +i "$scratch/immutable/velra01.dat" 2>/dev/null; then
  before=$(state "$scratch/immutable")
  expect_exit 1 "build where the data file is immutable" "$program" build "$scratch/src" \
    "$scratch/immutable"
  chattr -i "$scratch/immutable/velra01.dat"
  expect_err "the unreplaceable data file" "$scratch/immutable/velra01.dat: operation not permitted"
  expect_err "the unreplaceable data file" "nothing written"
  [ "$(state "$scratch/immutable")" = "$before" ] || fail "the index was not put back as it was"
  ok "a data file that cannot be replaced puts the index back as it was"
else
  echo "skip the immutable data file: chattr +i needs root and a file system that keeps it"
fi

# A build whose check finds an error leaves the old pack for make to rebuild.
cp -r "$scratch/src" "$scratch/bad-src"
printf '|07a|07b|07c|07d|07e|07f and then a long stretch of text to the right edge\n' \
  >>"$scratch/bad-src/story.txt"
old_pack "$scratch/checked"
before=$(state "$scratch/checked")
expect_exit 1 "build of a pack its check fails" "$program" build "$scratch/bad-src" "$scratch/checked"
expect_err "a failed check" "nothing written"
[ "$(state "$scratch/checked")" = "$before" ] || fail "a pack that failed its check replaced the old"
ok "a pack that fails its check replaces nothing"

# web publishes the pack's own files, never what a link points at.
mkdir -p "$scratch/linked-pack" "$scratch/web"
cp "$shipped/velra01.ndx" "$scratch/linked-pack/"
ln -s /etc/passwd "$scratch/linked-pack/velra01.dat"
for name in velra.js velra.wasm; do printf 'page %s\n' "$name" >"$scratch/web/$name"; done
# The page and its worker with the marks web fills in.
printf '<!--velra:head--><!--/velra:head--><!--velra:pack--><!--/velra:pack-->\n' >"$scratch/web/index.html"
printf 'const files = /*velra:files*/{}/*/velra:files*/;\n' >"$scratch/web/sw.js"
expect_exit 2 "web of a linked data file" "$program" web --web "$scratch/web" "$scratch/linked-pack" \
  "$scratch/page"
expect_err "a linked pack file" "$scratch/linked-pack/velra01.dat: is a symbolic link"
[ ! -e "$scratch/page" ] || fail "web wrote a page for a linked pack file"
ok "web refuses a pack file that is a link"

# A read that fails part way through a file is that read error, never a fault of the text.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
expect_exit 2 "unpack of a data file whose read fails" env LD_PRELOAD="$failing_read" \
  VELRA_FAIL_READ_FILE=/velra01.dat VELRA_FAIL_READ_AFTER=4096 \
  "$program" unpack "$shipped" "$scratch/failed-read"
expect_err "a failed read" "$shipped/velra01.dat: input/output error"
! grep -q "CR LF" "$scratch/err" || fail "a failed read was taken for the text: $(cat "$scratch/err")"
[ ! -e "$scratch/failed-read" ] || fail "unpack wrote a source folder from half a file"
expect_exit 1 "build of a source whose read fails" env LD_PRELOAD="$failing_read" \
  VELRA_FAIL_READ_FILE=/story.txt VELRA_FAIL_READ_AFTER=100 \
  "$program" build "$scratch/src" "$scratch/failed-build"
expect_err "a failed source read" "$scratch/src/story.txt: error: cannot read the file: input/output error"
[ ! -e "$scratch/failed-build" ] || fail "build wrote a pack from half a source file"
expect_exit 2 "check of a data file whose read fails" env LD_PRELOAD="$failing_read" \
  VELRA_FAIL_READ_FILE=/velra01.dat VELRA_FAIL_READ_AFTER=4096 "$program" check "$shipped"
expect_err "a failed pack read" "cannot read $shipped/velra01.dat: read error"
ok "a read that fails midway is reported as a read error by unpack, build and check"

# Ctrl-C, a hangup or a kill while build checks what it staged: the program ends as the
# signal says, the old pack as it was and nothing of the new one left.
# Job control on: without it a script's background command ignores SIGINT.
set -m
for signal in INT HUP TERM; do
  old_pack "$scratch/interrupted"
  before=$(state "$scratch/interrupted")
  rm -f "$scratch/stalled"
  env LD_PRELOAD="$failing_read" VELRA_STALL_READ_FILE=/.velra-pack- \
    VELRA_STALL_READ_MARK="$scratch/stalled" \
    "$program" build "$scratch/src" "$scratch/interrupted" >/dev/null 2>&1 &
  builder=$!
  for _ in $(seq 1 600); do [ -e "$scratch/stalled" ] && break; sleep 0.1; done
  [ -e "$scratch/stalled" ] || fail "SIG$signal: build never reached its check"
  kill -s "$signal" "$builder"
  for _ in $(seq 1 300); do kill -0 "$builder" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$builder" 2>/dev/null; then
    fail "SIG$signal: build did not end"
    kill -s KILL "$builder"
  fi
  status=0
  wait "$builder" || status=$?
  [ "$status" -eq $((128 + $(kill -l "$signal"))) ] || fail "SIG$signal: exit $status"
  [ "$(state "$scratch/interrupted")" = "$before" ] ||
    fail "SIG$signal: left $(ls -A "$scratch/interrupted")"
done
set +m
ok "a build ended by a signal leaves the old pack and nothing staged"

# Memory that runs out while a file is read is said as that. The sanitizers reserve more
# address space than any such limit leaves, so a sanitized build cannot run under one.
if { (ulimit -v 1000000 && "$program" --version); } >/dev/null 2>&1; then
  mkdir -p "$scratch/huge"
  cp "$shipped/velra01.ndx" "$scratch/huge/"
  truncate -s 2G "$scratch/huge/velra01.dat"
  expect_exit 2 "unpack of a data file larger than memory" \
    bash -c 'ulimit -v 1000000 && exec "$@"' - "$program" unpack "$scratch/huge" "$scratch/huge-src"
  expect_err "memory running out" "$scratch/huge/velra01.dat: out of memory"
  ! grep -q "CR LF" "$scratch/err" || fail "memory running out was taken for the text"
  [ ! -e "$scratch/huge-src" ] || fail "unpack wrote a source folder"
  ok "memory running out while a pack is read is said as that"
else
  echo "skip memory running out: this build cannot start under ulimit -v (sanitizers)"
fi

# A full disk: a tmpfs far smaller than what is written.
if [ "$(id -u)" -eq 0 ] && mkdir -p "$disk" && mount -t tmpfs -o size=32k tmpfs "$disk" 2>/dev/null; then
  expect_exit 1 "unpack onto a full disk" "$program" unpack "$shipped" "$disk/src"
  expect_err "unpack on a full disk" ": no space left on device; nothing written"
  expect_err "unpack on a full disk" "$disk/src/"
  [ -z "$(ls -A "$disk")" ] || fail "unpack left on the disk: $(ls -A "$disk")"

  old_pack "$disk/pack"
  printf 'old picture' >"$disk/story.png"
  touch -d '2001-02-03 04:05:06' "$disk/story.png"
  head -c 1M /dev/zero >"$disk/filler" 2>/dev/null || true
  before=$(state "$disk")
  expect_exit 1 "build onto a full disk" "$program" build "$scratch/src" "$disk/pack"
  expect_err "build on a full disk" "$disk/pack/velra01.ndx: no space left on device"
  expect_err "build on a full disk" "nothing written"
  [ "$(state "$disk")" = "$before" ] || fail "build changed the full disk"

  expect_exit 1 "render onto a full disk" "$program" render "$shipped" story "$disk/story.png"
  expect_err "render on a full disk" "$disk/story.png: no space left on device; nothing written"
  [ "$(state "$disk")" = "$before" ] || fail "render changed the full disk"

  head -c 100000 /dev/zero >"$scratch/web/velra.wasm"
  rm -f "$disk/filler"
  before=$(state "$disk")
  expect_exit 2 "web onto a full disk" "$program" web --web "$scratch/web" "$shipped" "$disk/page"
  # The first file of the page that does not fit is named (the shipped pack's text makes
  # index.html the first).
  expect_err "web on a full disk" "$disk/page/index.html: no space left on device; nothing written"
  [ "$(state "$disk")" = "$before" ] || fail "web left a half page: $(ls -A "$disk")"
  ok "on a full disk unpack, build, render and web leave nothing half written and say where"
else
  echo "skip the full disk: mounting a small tmpfs needs root"
fi

[ "$failures" -eq 0 ] || exit 1
