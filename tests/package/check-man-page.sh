#!/bin/sh
# Fails when man warns about the page, as lintian's check does, or when its NAME line cannot
# be read for the whatis database.
set -eu
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$1" 2>&1 >/dev/null)
if [ -n "$warnings" ]; then
    printf '%s\n' "$warnings"
    exit 1
fi
lexgrog "$1"
