#!/usr/bin/env bash
# The include rules of docs/ARCHITECTURE.md: no folder includes a folder it must stay below.
#   check_layering.sh <tree root>
set -uo pipefail
cd "$1" || exit 1
status=0
forbid() { # <folder> <folders it must not include>...
  local dir=$1 hits
  shift
  local pattern
  pattern=$(printf '%s|' "$@")
  hits=$(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]+\"(${pattern%|})/" "$dir" \
           --include='*.h' --include='*.cpp' 2>/dev/null)
  if [ -n "$hits" ]; then
    echo "check_layering: $dir/ includes what it must stay below:" >&2
    echo "$hits" >&2
    status=1
  fi
}
program=(app config common device operations views graphs)
forbid common views graphs operations device
forbid graphs views operations device config
forbid views operations
forbid operations views
forbid chromalyx "${program[@]}" plugins platform simulator
forbid platform "${program[@]}" plugins chromalyx simulator
forbid plugins "${program[@]}" chromalyx simulator
forbid simulator "${program[@]}" plugins platform
[ $status -eq 0 ] && echo "check_layering: every folder keeps to its includes"
exit $status
