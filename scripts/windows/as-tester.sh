#!/usr/bin/env bash
# Runs a command as the Windows tests run: as the tests' user $TQ_TESTER when one is named
# (tests.sh makes it), with the build folder's Wine home, and with the address space laid
# out without randomisation, inherited by every Wine process the command starts. Debian's
# Wine has no preloader to reserve the addresses Windows programs expect before the system
# places anything: with randomised placement about one start in a thousand failed ("failed
# to map the shared user data: c0000018") before the program ran a line.
set -euo pipefail
fixed=(setarch "$(uname -m)" --addr-no-randomize)
if [[ -n ${TQ_TESTER:-} ]]; then
    exec "${fixed[@]}" setpriv "--reuid=$TQ_TESTER" "--regid=$TQ_TESTER" --init-groups \
        env "HOME=$TQ_WINE_HOME" "USER=$TQ_TESTER" "LOGNAME=$TQ_TESTER" "$@"
fi
exec "${fixed[@]}" env "HOME=$TQ_WINE_HOME" "$@"
