#!/usr/bin/env bash
# Every path a document names in backticks exists in the tree.
#   check_doc_paths.sh <tree root> <document>...
# A backticked word counts as a path when it has a "/" and no space, and does not start with "/",
# "$", ":" or "-". A path with a "<Name>" part names a file still to be made: only the folder
# before that part must exist. ".h and .cpp" pairs are written out in full, never as patterns.
set -uo pipefail
root=$1
shift
status=0
for doc in "$@"; do
  if [ ! -s "$doc" ]; then
    echo "check_doc_paths: $doc is missing or empty" >&2
    status=1
    continue
  fi
  count=0
  while IFS=: read -r line word; do
    case $word in
      /*|\$*|:*|-*|*' '*|*://*) continue ;;
      */*) ;;
      *) continue ;;
    esac
    path=${word%/}
    if [[ $path == *'<'*'>'* ]]; then
      path=${path%%<*}
      path=${path%/*}
    fi
    count=$((count + 1))
    if [ ! -e "$root/$path" ]; then
      echo "check_doc_paths: $doc:$line names \"$word\", which is not in the tree" >&2
      status=1
    fi
  done < <(grep -no '`[^`]*`' "$doc" | sed 's/`//g')
  if [ "$count" -eq 0 ]; then
    echo "check_doc_paths: $doc names no path at all" >&2
    status=1
  fi
  [ "$status" -eq 0 ] && echo "check_doc_paths: $doc: $count paths, all present"
done
exit $status
