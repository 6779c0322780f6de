#!/usr/bin/env bash
# Fails when a file outside platform/ includes an SDL or OpenGL header.
root=${1:-.}
cd "$root" || exit 2
hits=$(git ls-files -co --exclude-standard -- '*.h' '*.hpp' '*.c' '*.cpp' '*.cc' 2>/dev/null \
  | grep -v '^platform/' \
  | xargs -r -d '\n' grep -nE '^\s*#\s*include\s*[<"](SDL2?/|SDL[_.]|GL/|GLES|EGL/|KHR/)' 2>/dev/null)
if [ -n "$hits" ]; then
  echo "SDL or OpenGL headers included outside platform/:"
  echo "$hits"
  exit 1
fi
echo "1 passed, 0 failed"
