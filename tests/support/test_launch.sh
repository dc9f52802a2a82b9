#!/bin/sh
# Starts a test binary: test_launch.sh VAR=value... -- binary args...
# Inside a CTest entry (LUMIVO_TEST_ENTRY is set) the entry's own environment holds; outside one, as
# when the build lists a binary's tests, the binary gets the VAR=value folders of its own, so the
# building user's folders are left untouched.
while [ $# -gt 0 ]; do
  case $1 in
    --) shift; break ;;
    *=*) [ -n "${LUMIVO_TEST_ENTRY:-}" ] || export "$1"; shift ;;
    *) break ;;
  esac
done
exec "$@"
