#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# What each program's --help says it takes is what its manual page's synopsis says: the same
# long options for every command, and velra-pack's same commands. A reader who finds an option
# in one should find it in the other.
#   help_agrees_with_man_test.sh MAN_DIR PROGRAM...
set -euo pipefail
man_dir=$1
shift
status=0
fail() {
  echo "FAIL $*" >&2
  status=1
}

synopsis() { # the rendered SYNOPSIS lines of a page, one a line, trimmed
  MANWIDTH=200 man -l "$1" 2>/dev/null | col -b |
    awk '/^SYNOPSIS/ {s = 1; next} /^[A-Z]/ {s = 0} s && NF {sub(/^ +/, ""); print}'
}
long_options() { grep -o -- '--[a-z][a-z-]*' | sort -u | tr '\n' ' '; }

# compare WHAT FROM_HELP FROM_MAN
compare() {
  if [ "$2" = "$3" ]; then
    echo "ok   $1: $2"
  else
    fail "$1: --help says '$2', the manual page '$3'"
  fi
}

for program in "$@"; do
  name=$(basename "$program")
  page="$man_dir/$name.1.in"
  [ -f "$page" ] || { fail "$name: no manual page $page"; continue; }
  lines=$(synopsis "$page")
  [ -n "$lines" ] || { fail "$name: the manual page has no synopsis"; continue; }
  if [ "$name" != velra-pack ]; then
    compare "$name" "$("$program" --help | head -1 | long_options)" "$(long_options <<<"$lines")"
    continue
  fi
  # velra-pack: each command's own usage line against the synopsis lines that name it.
  page_commands=$(awk '$2 !~ /^-/ && $2 != "help" {print $2}' <<<"$lines" | sort -u | tr '\n' ' ')
  help_commands=$("$program" --help |
    awk '/^Commands:/ {s = 1; next} /^$/ {s = 0} s {print $1}' | sort -u | tr '\n' ' ')
  compare "velra-pack's commands" "$help_commands" "$page_commands"
  for command in $page_commands; do
    compare "velra-pack $command" \
      "$("$program" "$command" --help | head -1 | long_options)" \
      "$(awk -v c="$command" '$2 == c' <<<"$lines" | long_options)"
  done
done
exit $status
