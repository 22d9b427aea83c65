#!/usr/bin/env bash
# Checks that every tracked .h and .cpp is formatted as .clang-format says, with clang-format 14.
# Prints the files that are not and exits non-zero when there is any.
#
#   scripts/check-format.sh          check
#   scripts/check-format.sh --fix    format those files in place
#
# CLANG_FORMAT names another clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."

format=${CLANG_FORMAT:-clang-format-14}
fix=0
case "${1:-}" in
  "") ;;
  --fix) fix=1 ;;
  *) echo "usage: $0 [--fix]" >&2; exit 2 ;;
esac

# A .clang-format that clang-format cannot read stops here, not as a finding in every file.
"$format" --style=file --dump-config >/dev/null

# A dry run of each file on all cores; the names of those it would change.
export format
unformatted=$(git ls-files -z -- '*.h' '*.cpp' | xargs -0 -r -P "$(nproc)" -n 20 sh -c '
  for f; do
    "$format" --style=file --dry-run --Werror --ferror-limit=1 "$f" >/dev/null 2>&1 || printf "%s\n" "$f"
  done
' sh | sort)

if [ -z "$unformatted" ]; then
  echo "check-format: every file is formatted"
  exit 0
fi
count=$(printf '%s\n' "$unformatted" | wc -l)
if [ $fix -eq 1 ]; then
  printf '%s\n' "$unformatted" | tr '\n' '\0' | xargs -0 -r -P "$(nproc)" -n 20 "$format" --style=file -i
  echo "check-format: formatted $count files"
  exit 0
fi
printf '%s\n' "$unformatted"
echo "check-format: $count files are not formatted as .clang-format says (scripts/check-format.sh --fix formats them)" >&2
exit 1
