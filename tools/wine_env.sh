# shellcheck shell=bash   # sourced by bash scripts: no shebang of its own
# The environment of every Wine run of ours (run.sh --windows, the Windows
# and installer tests), sourced:   . tools/wine_env.sh
# Wine's own messages off, and Wine kept to its prefix: no Mono or Gecko to
# fetch (mscoree, mshtml), and no menu builder (winemenubuilder.exe), which
# Wine otherwise starts for the prefix's file types and for each Start-menu
# shortcut an installer makes, and which copies them into the user's own
# desktop (~/.local/share/applications, icons, desktop-directories and mime,
# ~/.config/menus, ~/Desktop), where they outlive the prefix.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
