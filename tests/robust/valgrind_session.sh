#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Memcheck over scripted headless sessions (start-up, menu, viewer, pages, exit show, and the
# bad packs) in a build without sanitizers, in its own folder. Non-zero on any error or leak.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${VELRA_VALGRIND_BUILD:-$root/build-valgrind}
command -v valgrind >/dev/null || { echo "valgrind_session: install the Debian package valgrind" >&2; exit 3; }
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELRA_SANITIZE=OFF >/dev/null
cmake --build "$build" --target velra_tests >/dev/null
valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite,indirect,possible \
  --errors-for-leak-kinds=definite,indirect,possible --error-exitcode=99 \
  "$build/tests/velra_tests" \
  --gtest_filter='PackUntouched.*:BadIndexPack.*:BadArticlePack.MarkerTrouble*:BadArticlePackFromTheMenu.*'
