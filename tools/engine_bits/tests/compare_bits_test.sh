#!/usr/bin/env bash
# tools/engine_bits/compare-bits: the same outputs give status 0 and the summary; outputs
# that differ give status 1 and the first 20 lines of their differences, however many
# there are (a difference larger than a pipe's buffer ended the comparison by SIGPIPE,
# status 141).
set -uo pipefail
compare="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/compare-bits"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

# A run's output as engine_bits prints it: a header per run, numbers in hexadecimal.
output() {
  local lines="$1" value="$2"
  echo "=== sample.xml tolerance 1"
  for ((k = 0; k < lines; ++k)); do echo "stream $k flow=0x1.${value}p+3"; done
}

# case NAME OLD_VALUE NEW_VALUE LINES EXPECTED_STATUS EXPECTED_OUTPUT_LINES
check() {
  local name="$1" lines="$4" status="$5" expected_lines="$6"
  output "$lines" "$2" >"$work/old.txt"
  output "$lines" "$3" >"$work/new.txt"
  "$compare" "$work/old.txt" "$work/new.txt" abc123 7 >"$work/out.txt" 2>"$work/err.txt"
  local got=$?
  [[ $got -eq $status ]] || fail "$name: status $got, expected $status"
  local got_lines
  got_lines=$(wc -l <"$work/out.txt")
  [[ $got_lines -eq $expected_lines ]] || fail "$name: $got_lines lines printed, expected $expected_lines"
  [[ ! -s "$work/err.txt" ]] || fail "$name: standard error: $(cat "$work/err.txt")"
}

# 40,000 differing lines: about 2 MB of differences, far beyond a pipe's 64 KiB.
check "many differences" 8 9 20000 1 21
check "one difference" 8 9 1 1 5
check "the same bits" 8 8 20000 0 1
grep -q "^The same bits as abc123: 7 documents, 1 runs" "$work/out.txt" || fail "summary: $(cat "$work/out.txt")"

[[ $failures -eq 0 ]] || exit 1
echo "compare-bits: all cases passed"
