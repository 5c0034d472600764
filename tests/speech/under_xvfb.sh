#!/usr/bin/env bash
# Runs a Qt Test program on a private X display with a window manager; skips (77) only where the X
# server itself cannot be had.
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/xsession.sh"
start_display
QT_QPA_PLATFORM=xcb "$@"
