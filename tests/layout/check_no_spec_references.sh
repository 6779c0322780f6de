#!/usr/bin/env bash
# Fails when a source, build, script or documentation file, or a file name, refers to
# the design documents' numbered sections instead of saying what the code does.
root=${1:-.}
cd "$root" || exit 2
pattern='Part [0-9]+\.[0-9]{3}|piece-0[0-9]|specification|shared/spec'
self=tests/layout/check_no_spec_references.sh
files=$(git ls-files -co --exclude-standard 2>/dev/null | grep -v -e '^build' -e "^$self\$")
hits=$(echo "$files" | grep -E "$pattern")
hits+=$(echo "$files" | xargs -r -d '\n' grep -nIE "$pattern" 2>/dev/null)
if [ -n "$hits" ]; then
  echo "References to the design documents' sections:"
  echo "$hits"
  exit 1
fi
echo "1 passed, 0 failed"
