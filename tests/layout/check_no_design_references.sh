#!/usr/bin/env bash
# Fails when a source, build, script or documentation file, or a file name, refers to
# the design documents' numbered sections instead of saying what the code does.
root=${1:-.}
cd "$root" || exit 2
# (each word is written with a bracket so this file does not match itself)
pattern='[P]art [0-9]+\.[0-9]{3}|[p]iece-0[0-9]|[s]pecification|[s]hared/spec'
files=$(git ls-files -co --exclude-standard 2>/dev/null | grep -v -e '^build')
hits=$(echo "$files" | grep -E "$pattern")
hits+=$(echo "$files" | xargs -r -d '\n' grep -nIE "$pattern" 2>/dev/null)
if [ -n "$hits" ]; then
  echo "References to the design documents' sections:"
  echo "$hits"
  exit 1
fi
echo "1 passed, 0 failed"
