#!/usr/bin/env bash
# Fails, naming the files, when a C++ source of the repository is not laid out
# as .clang-format says. `clang-format -i <file>` puts one right.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -d '' sources < <(git ls-files -z -- '*.cpp' '*.h')
if report=$(printf '%s\0' "${sources[@]}" | xargs -0 clang-format --dry-run --Werror 2>&1); then
  echo "format: ${#sources[@]} sources as .clang-format lays them out"
  exit 0
fi
unformatted=$(grep 'code should be clang-formatted' <<<"$report" | cut -d: -f1 | sort -u || true)
if [ -n "$unformatted" ]; then
  echo "Not laid out as .clang-format says (clang-format -i puts them right):" >&2
  sed 's/^/  /' <<<"$unformatted" >&2
else
  echo "clang-format failed:" >&2
  head -20 <<<"$report" >&2
fi
exit 1
