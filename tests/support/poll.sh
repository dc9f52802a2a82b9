# Sourced by the test scripts that drive the program from outside.
# poll SECONDS WHAT COMMAND...: runs COMMAND every 0.1 s until it succeeds; fails after SECONDS, or
# at once when the script's own `alive` says the program it watches has ended. The script defines
# `fail MESSAGE` (which exits) and `alive`.
poll() {
  local bound=$1 what=$2
  shift 2
  local deadline=$((SECONDS + bound))
  until "$@"; do
    ((SECONDS < deadline)) || fail "no $what within ${bound} s"
    alive || fail "the program ended while waiting for $what"
    sleep 0.1
  done
}
