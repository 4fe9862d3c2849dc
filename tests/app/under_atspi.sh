#!/usr/bin/env bash
# Runs a program on a display of its own (Xvfb) with the accessibility bus up, then a client
# that drives it through that bus; answers the client's exit status. Run it inside
# dbus-run-session, so the bus is this run's own:
#   dbus-run-session -- bash under_atspi.sh LOG CLIENT WORDS… -- PROGRAM WORDS…
# The program's output goes to LOG; it is stopped when the client ends.
log=$1
shift
client=()
while (($# > 0)) && [[ $1 != -- ]]; do
    client+=("$1")
    shift
done
shift
display=:$((70 + RANDOM % 400))
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [[ -S /tmp/.X11-unix/X${display#:} ]] && break; sleep 0.05; done
export DISPLAY=$display QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
bus=$!
for _ in $(seq 100); do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null \
        | grep -q "boolean true" && break
    sleep 0.05
done
"$@" >"$log" 2>&1 &
gui=$!
"${client[@]}"
status=$?
kill "$gui" 2>/dev/null
wait "$gui" 2>/dev/null
kill "$bus" "$xvfb" 2>/dev/null
exit $status
