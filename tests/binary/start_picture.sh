# shellcheck shell=bash   # sourced by bash scripts: no shebang of its own
# Sourced by the tests that shoot the built program's window (here and
# tests/web/desktop-shot.sh). drawn FILE: the shot holds more than one colour.
# wait_for_start_picture needs $work and $wid; $slower (default 1) multiplies
# its times for a program under an emulator, where a frame may take seconds.
# wait_for_start_picture NAME: shoots the window into $work/NAME.xwd until the
# program's start-up picture stands still in it: three shots 0.2 s (times $slower) apart alike,
# and more than one colour in them. Until its first frame the window holds one
# flat colour, which also stands still; on a loaded machine, under the
# sanitizers, that first frame can be a second or more after the window maps.
# Fails after 20 s (times $slower), so a slow machine only waits longer.
# shellcheck disable=SC2154   # wid and work: the sourcing test's
window_shot() { xwd -silent -id "$wid" >"$work/$1.xwd" 2>/dev/null; }   # empty until the window is mapped
drawn() { [ -s "$1" ] && [ "$(convert "xwd:$1" -format '%k' info: 2>/dev/null || echo 0)" -gt 1 ]; }
wait_for_start_picture() {
    local alike=0 pause
    pause=$(awk "BEGIN { print 0.2 * ${slower:-1} }")
    window_shot "$1.before"
    for _ in $(seq 100); do
        sleep "$pause"
        window_shot "$1"
        if drawn "$work/$1.xwd" && cmp -s "$work/$1.before.xwd" "$work/$1.xwd"; then
            alike=$((alike + 1))
            [ $alike = 2 ] && return 0
        else
            alike=0
        fi
        mv "$work/$1.xwd" "$work/$1.before.xwd"
    done
    return 1
}
