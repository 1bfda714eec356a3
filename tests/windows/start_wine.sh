#!/bin/sh
# SPDX-License-Identifier: MIT
# Makes the Wine prefix $WINEPREFIX under LOCALE and starts its server, which
# then serves every start of the program in the run:
#   start_wine.sh LOCALE WINESERVER WINE
# Stops at once, naming the locale, where this machine lacks it. Wine's server
# and services outlive this script: their output goes to a log, so that CTest
# does not wait for them to close its pipe.
set -eu
locale=$1
wineserver=$2
wine=$3

name=${locale%.*}
if ! locale -a | grep -qix "$name\.utf-\?8"; then
    echo "the locale $locale is missing; make it with: localedef -i $name -f UTF-8 $locale" \
        "(or tools/install-dependencies test)" >&2
    exit 1
fi
mkdir -p "$WINEPREFIX"
{ "$wineserver" -p && setarch -R "$wine" wineboot.exe --init; } >"$WINEPREFIX/start.log" 2>&1
