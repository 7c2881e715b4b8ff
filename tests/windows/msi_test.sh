#!/usr/bin/env bash
# The Windows installer (dancing-plon-VERSION-windows-x64.msi), built with
# wixl, read with msitools and run with Wine's msiexec as a Windows user
# installs it:
#   msi_test.sh tables MSI VERSION        what the .msi holds (msiinfo): an x64
#       package, per-user, the Start-menu entry, the upgrade rows and the
#       downgrade message
#   msi_test.sh install MSI BUILD_MSI_ARGS...   (under tools/with-xvfb, WINEPREFIX set)
#       install, files, Start-menu entry, the uninstall entry in the 64-bit
#       registry view, the program started from it, install twice, upgrade,
#       downgrade refused, uninstall leaving nothing
# BUILD_MSI_ARGS: the -D arguments of packaging/windows/build-msi.cmake and
# the script itself, which make the other versions from the same .wxs.
set -u
mode=${1:?usage: $0 tables|install ...}
shift
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../tools/wine_env.sh"   # no Mono, Gecko or menu builder

failures=0
case_name=""
fail() { echo "FAIL $case_name: $*" >&2; failures=$((failures + 1)); }
pass() { echo "ok   $case_name: $*"; }
finish() { [ $failures = 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }; exit 0; }

work=$(mktemp -d "${TMPDIR:-/tmp}/msi-test.XXXXXX")
trap 'rm -rf "$work"' EXIT

name='(not yet) Dancing Plon'
upgrade_code='{8E0F4C5A-3D2B-4F61-9A7C-5B1E2D3F4A60}'
packed_upgrade_code=A5C4F0E8B2D316F4A9C7B5E1D2F3A406   # as the installer's registry keys write it
downgrade_message='A newer version of (not yet) Dancing Plon is already installed.'

# table MSI NAME: the rows of one table, tab-separated, CR and the three
# header lines (names, types, key) dropped.
table() { msiinfo export "$1" "$2" | tr -d '\r' | tail -n +4; }

check_tables() {
    local msi=$1 version=$2 rows
    local summary word_count
    summary=$(msiinfo suminfo "$msi")
    case_name="x64 package"
    # Windows Installer keeps a package's records in the registry view of
    # its template's platform; 0x100 in a component's attributes: 64-bit.
    local template components not_64bit
    template=$(sed -n 's/^Template: //p' <<<"$summary" | tr -d '\r')
    # Component ComponentId Directory_ Attributes Condition KeyPath
    components=$(table "$msi" Component)
    not_64bit=$(awk -F'\t' '!(int($4 / 256) % 2) {print $1}' <<<"$components" | tr '\n' ' ')
    if [ "$template" = "x64;1033" ] && [ -n "$components" ] && [ -z "$not_64bit" ]; then
        pass "template $template, its $(wc -l <<<"$components") components 64-bit"
    else
        fail "template ${template:-none} (x64;1033 wanted); components not 64-bit: ${not_64bit:-none}"
    fi
    case_name="per user"
    # The word count's bit 3: no elevation asked for (msiinfo 0.101 calls it Source).
    word_count=$(sed -nE 's/^(Source|Word [Cc]ount): ([0-9]+).*/\2/p' <<<"$summary")
    if [ -z "$(table "$msi" Property | awk -F'\t' '$1 == "ALLUSERS"')" ] && [ -n "$word_count" ] &&
        [ $((word_count & 8)) = 8 ]; then
        pass "no ALLUSERS, no administrator rights asked for (word count $word_count)"
    else
        fail "ALLUSERS: $(table "$msi" Property | awk -F'\t' '$1 == "ALLUSERS"'), word count ${word_count:-none}"
    fi
    case_name="product"
    rows=$(table "$msi" Property)
    local want before=$failures
    for want in "ProductName	$name" "ProductVersion	$version" "UpgradeCode	$upgrade_code" \
                "Manufacturer	The Dancing Plon authors" "ARPPRODUCTICON	plon.ico"; do
        grep -qixF "$want" <<<"$rows" || fail "no property ${want/	/ = } in: $(tr '\n' ' ' <<<"$rows")"
    done
    [ $failures = "$before" ] && pass "$name $version, its upgrade code, publisher and icon"
    case_name="Start-menu entry"
    # Shortcut Directory_ Name Component_ Target Arguments Description Hotkey Icon_ IconIndex ShowCmd WkDir
    rows=$(table "$msi" Shortcut | awk -F'\t' '{print $2 "|" $3 "|" $5 "|" $9 "|" $12}')
    if [ "$rows" = "ProgramMenuFolder|$name|[INSTALLDIR]dancing-plon.exe|plon.ico|INSTALLDIR" ]; then
        pass "\"$name\" in the Start menu: the installed .exe, started in its folder, with the icon"
    else
        fail "the Shortcut table holds: $rows"
    fi
    case_name="install folder"
    rows=$(table "$msi" Directory | awk -F'\t' '{print $1 "|" $2 "|" $3}' | sort | tr '\n' ' ')
    if grep -qF "INSTALLDIR|UserProgramsFolder|Dancing Plon " <<<"$rows" &&
        grep -qF "UserProgramsFolder|LocalAppDataFolder|Programs " <<<"$rows"; then
        pass "%LOCALAPPDATA%\\Programs\\Dancing Plon"
    else
        fail "the Directory table holds: $rows"
    fi
    case_name="folders removed"
    # FileKey Component_ FileName DirProperty InstallMode: 2, on uninstall
    rows=$(table "$msi" RemoveFile | awk -F'\t' '$3 == "" && $5 == 2 {print $4}' | sort | tr '\n' ' ')
    if [ "$rows" = "INSTALLDIR UserProgramsFolder " ]; then
        pass "Dancing Plon and Programs, when empty, on uninstall"
    else
        fail "the RemoveFile table removes the folders: ${rows:-none}"
    fi
    case_name="upgrade rows"
    # UpgradeCode VersionMin VersionMax Language Attributes Remove ActionProperty
    # (Language and Remove read into _). Attributes: 2 only detected, 0x100
    # VersionMin included, 0x200 VersionMax included.
    local code min max attributes property
    rows=$(table "$msi" Upgrade | tr '\t' '|' | while IFS='|' read -r code min max _ attributes _ property; do
               [[ $attributes =~ ^[0-9]+$ ]] || attributes=-1
               echo "${code^^}|$min|$max|$((attributes & 0x302))|$property"
           done | sort | tr '\n' ' ')
    if [ "$rows" = "$upgrade_code|0.0.0|$version|768|PLON_OLDER_INSTALLED $upgrade_code|$version||2|PLON_NEWER_INSTALLED " ]; then
        pass "0.0.0 to $version, both included: removed; above $version: detected"
    else
        fail "the Upgrade table holds (code|min|max|attributes & 0x302|property): $rows"
    fi
    case_name="downgrade message"
    rows=$(table "$msi" LaunchCondition)
    if grep -qF "NOT PLON_NEWER_INSTALLED	$downgrade_message" <<<"$rows"; then
        pass "\"$downgrade_message ...\""
    else
        fail "the LaunchCondition table holds: $rows"
    fi
}

# --- under Wine ---
# The folders of Wine's user, as Unix paths, and the Windows paths of ours.
wine_user_folders() {
    local user
    # shellcheck disable=SC2010   # the folders are named for users: plain names, one a line
    user=$(ls "$WINEPREFIX/drive_c/users" | grep -vx Public | head -n 1)
    profile=$WINEPREFIX/drive_c/users/$user
    install_dir=$profile/AppData/Local/Programs/Dancing\ Plon
    shortcut=$profile/AppData/Roaming/Microsoft/Windows/Start\ Menu/Programs/$name.lnk
    install_dir_windows="C:\\users\\$user\\AppData\\Local\\Programs\\Dancing Plon"
    shortcut_windows="C:\\users\\$user\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\$name.lnk"
}

msiexec() {   # msiexec ARGS...: Wine's, its log in $work/msiexec.log; sets status
    wine msiexec "$@" /l*v "$work/msiexec.log" >"$work/msiexec.out" 2>&1
    status=$?
}

# registry KEY [/reg:32|/reg:64]: Wine's listing of KEY and all below it, in
# the registry view named (the program's own, 64-bit, by default). For keys
# that are there once the prefix is made: a listing without them is Wine's
# reg failing (seen once in a whole run, just after a refused install, with
# the product still there): asked again then, a few times.
registry() {
    local listing tries=0
    until listing=$(wine reg query "$@" /s 2>/dev/null) && grep -q '^HKEY_' <<<"$listing" ||
          [ $((tries += 1)) -ge 5 ]; do
        echo "     (Wine's reg query gave no listing of $*; asking again)" >&2
        sleep 1
    done
    tr -d '\r' <<<"$listing"
}

# Our products as the installed-programs list has them: "NAME|VERSION" lines.
products() {
    registry 'HKLM\Software\Microsoft\Windows\CurrentVersion\Installer\UserData' |
        awk -v name="$name" '
            /^HKEY_/ { if (n == name) print n "|" v; n = ""; v = "" }
            $1 == "DisplayName" { n = $0; sub(/^ *DisplayName +REG_SZ +/, "", n) }
            $1 == "DisplayVersion" { v = $3 }
            END { if (n == name) print n "|" v }'
}

# uninstall_entries 32|64: the keys of our entries in the installed programs
# in one registry view: those under CurrentVersion\Uninstall with our
# DisplayName, in HKLM's view named; in the 64-bit one HKCU's too (a per-user
# product's, on Windows; HKCU's Software has one view for both).
uninstall_entries() {
    local view=$1 roots=(HKLM)
    [ "$view" = 64 ] && roots+=(HKCU)
    for root in "${roots[@]}"; do
        registry "$root\Software\Microsoft\Windows\CurrentVersion" /reg:$view |
            awk -v name="$name" '
                /^HKEY_/ { key = $0 ~ /\\Uninstall\\[^\\]+$/ ? $0 : "" }
                key != "" && $1 == "DisplayName" { n = $0; sub(/^ *DisplayName +REG_SZ +/, "", n); if (n == name) print key }'
    done
}

# read_lnk FILE: prints "TARGET|WORKING_DIRECTORY" of a shell link: the
# LinkInfo's local base path and the working-directory string.
read_lnk() {
    local -a b
    mapfile -t b < <(od -An -v -tu1 -w1 "$1" | tr -d ' ')
    u16() { echo $((b[$1] | b[$1 + 1] << 8)); }
    u32() { echo $((b[$1] | b[$1 + 1] << 8 | b[$1 + 2] << 16 | b[$1 + 3] << 24)); }
    char() { if [ "$1" = 0 ]; then :; elif [ "$1" -lt 128 ]; then printf "\\x$(printf %x "$1")"; else printf '?'; fi; }
    [ "${#b[@]}" -gt 76 ] && [ "$(u32 0)" = 76 ] || { echo "|"; return; }
    local flags pos=76 target="" workdir="" i n bit width=1 string
    flags=$(u32 20)
    ((flags & 0x80)) && width=2                         # IsUnicode
    ((flags & 0x1)) && pos=$((pos + 2 + $(u16 76)))     # HasLinkTargetIDList: skipped
    if ((flags & 0x2)); then                            # HasLinkInfo
        i=$((pos + $(u32 $((pos + 16)))))               # its LocalBasePathOffset
        while [ "${b[i]:-0}" != 0 ]; do target+=$(char "${b[i]}"); i=$((i + 1)); done
        pos=$((pos + $(u32 "$pos")))
    fi
    for bit in 4 8 16 32 64; do   # name, relative path, working directory, arguments, icon
        ((flags & bit)) || continue
        n=$(u16 "$pos")
        pos=$((pos + 2))
        string=""
        for ((i = 0; i < n; i++)); do
            if [ $width = 2 ]; then string+=$(char "$(u16 $((pos + 2 * i)))"); else string+=$(char "${b[pos + i]}"); fi
        done
        pos=$((pos + width * n))
        [ $bit = 16 ] && workdir=$string
    done
    echo "$target|$workdir"
}

# The program's window, shot from the screen (Wine draws GL into a child of
# the window it maps, which xwd of the window alone shows black), into the
# .xwd files that wait_for_start_picture compares.
. "$here/../binary/start_picture.sh"
. "$here/../../tools/find_window.sh"
window_shot() {
    local geometry X Y WIDTH HEIGHT
    if geometry=$(xdotool getwindowgeometry --shell "$wid" 2>/dev/null); then
        eval "$geometry"
        xwd -silent -root | convert xwd:- -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "xwd:$work/$1.xwd"
    else
        : >"$work/$1.xwd"
    fi
}
title_pattern='^\(not yet\) Dancing Plon - v1\.0$'
. "$here/../tools/wait_for_exit.sh"   # wait_for_exit PID SECONDS: sets status
window_gone() {   # window_gone SECONDS: no window of ours left on the screen
    local end=$((SECONDS + $1))
    while [ $SECONDS -lt $end ]; do
        [ -z "$(xdotool search --name "$title_pattern" 2>/dev/null)" ] && return 0
        sleep 0.2
    done
    return 1
}
# check_drawn HOW: the window appeared within 60 s with its picture ($wid).
check_drawn() {
    if [ -z "$wid" ]; then
        fail "no window within 60 s, started $1; stderr: $(cat "$work/err" 2>/dev/null)"
        return 1
    fi
    if wait_for_start_picture started; then
        pass "started $1: the window with its picture ($(convert "xwd:$work/started.xwd" -format '%k' info:) colours)"
    else
        fail "started $1: the window stayed empty"
    fi
}

check_install() {
    local msi=$1
    shift
    local build_msi=("$@")
    wine_user_folders
    # What is in the user's profile and Wine's installer folder before:
    # after the last removal, the same must be there, no more. The installer's
    # own folders, which the first install makes, are every Windows's.
    snapshot() {
        (cd "$WINEPREFIX/drive_c" && find users windows/Installer 2>/dev/null |
            grep -vx -e windows/Installer -e 'users/[^/]*/AppData/Roaming/Microsoft/Installer' | sort)
    }
    snapshot >"$work/before"

    local started=$SECONDS
    case_name="install"
    msiexec /i "$msi" /qn
    if [ "$status" = 0 ]; then pass "msiexec /i /qn: status 0"; else fail "msiexec /i /qn: status $status"; fi
    case_name="files"
    local listing
    listing=$(cd "$install_dir" 2>/dev/null && ls | LC_ALL=C sort | tr '\n' ' ')
    if [ "$listing" = "CornerPlon-template.bmp CornerPlon.bmp LICENSE README.txt dancing-plon.exe " ]; then
        pass "$install_dir_windows holds dancing-plon.exe, CornerPlon.bmp, CornerPlon-template.bmp, LICENSE, README.txt"
    else
        fail "$install_dir_windows holds: ${listing:-nothing}"
    fi
    case_name="Start-menu entry"
    local lnk
    if [ -f "$shortcut" ]; then
        lnk=$(read_lnk "$shortcut")
        if [ "$lnk" = "$install_dir_windows\\dancing-plon.exe|$install_dir_windows\\" ] ||
            [ "$lnk" = "$install_dir_windows\\dancing-plon.exe|$install_dir_windows" ]; then
            pass "\"$name.lnk\": the installed .exe, started in its folder"
        else
            fail "\"$name.lnk\" gives target|working directory: $lnk"
        fi
    else
        fail "no $shortcut"
    fi
    case_name="uninstall entry"
    # Under its product code, in the 64-bit view alone: of our name, codes
    # or registry values, nothing in the 32-bit one (HKLM's Wow6432Node).
    local product_code entries in_32bit
    product_code=$(table "$msi" Property | awk -F'\t' '$1 == "ProductCode" {print $2}')
    entries=$(uninstall_entries 64 | tr '\n' ' ')
    in_32bit=$(registry 'HKLM\Software' /reg:32 | grep -iF -e "$name" -e "$product_code" -e "$packed_upgrade_code")
    if [ -z "$product_code" ]; then
        fail "the .msi has no ProductCode"
    elif [ "$entries" != "HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall\\$product_code " ] &&
         [ "$entries" != "HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Uninstall\\$product_code " ]; then
        fail "in the 64-bit view, entries ${entries:-none}; expected one, ...\\Uninstall\\$product_code"
    elif [ -n "$in_32bit" ]; then
        fail "in the 32-bit view (Wow6432Node): $(tr '\n' ' ' <<<"$in_32bit")"
    else
        pass "$entries(64-bit view); nothing of ours in the 32-bit one"
    fi
    echo "     (install and its checks: $((SECONDS - started)) s)"

    # The program as a user starts it: from the Start menu (start.exe opens
    # the link as Explorer does), then from its folder, for its exit status.
    case_name="the program"
    started=$SECONDS
    (exec wine start "$shortcut_windows") >/dev/null 2>&1
    wid=$(find_window 60 --name "$title_pattern")
    if check_drawn "from the Start-menu entry"; then
        xdotool key --window "$wid" Escape 2>/dev/null
        window_gone 20 || fail "Escape left the window on the screen"
    fi
    # start.exe does not wait for the program: whatever a failure left
    # running (an "Error" box) ends with Wine's server, which the next wine
    # command starts again.
    [ $failures = 0 ] || wineserver -k
    (cd "$install_dir" && exec wine ./dancing-plon.exe) >"$work/out" 2>"$work/err" &
    local pid=$!
    wid=$(find_window 60 --name "$title_pattern")
    if check_drawn "in $install_dir_windows"; then
        xdotool key --window "$wid" Escape 2>/dev/null
        wait_for_exit "$pid" 20
        if [ "$status" = 1 ]; then pass "Escape: status 1"; else fail "Escape: status $status, expected 1"; fi
    else
        kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
    fi
    echo "     (the program twice: $((SECONDS - started)) s)"

    # The other versions, from the same .wxs.
    started=$SECONDS
    local version
    for version in 1.0 1.1 0.9; do
        cmake -DVERSION=$version -DOUTPUT="$work/v$version.msi" "${build_msi[@]}" >"$work/build.log" 2>&1 ||
            { cat "$work/build.log" >&2; fail "could not build the $version .msi"; finish; }
    done
    echo "     (three more .msi built in $((SECONDS - started)) s)"

    started=$SECONDS
    # case|msi|status wanted|products wanted afterwards
    local row msi_file want_status want_products got
    for row in "the same .msi again|$msi|0|$name|1.0" \
               "1.0 built again (another product code)|$work/v1.0.msi|0|$name|1.0" \
               "1.1 over 1.0: upgraded in place|$work/v1.1.msi|0|$name|1.1" \
               "0.9 over 1.1: refused (1603, 67 in 8 bits)|$work/v0.9.msi|67|$name|1.1"; do
        IFS='|' read -r case_name msi_file want_status want_products <<<"$row"
        msiexec /i "$msi_file" /qn
        got=$(products | tr '\n' ' ')
        if [ "$status" != "$want_status" ]; then
            fail "msiexec /i /qn: status $status, expected $want_status"
        elif [ "$got" != "$want_products " ]; then
            fail "installed: ${got:-nothing}; expected $want_products"
        else
            pass "status $status; one product: $want_products"
        fi
    done
    case_name="0.9 refused"
    if grep -q 'PLON_NEWER_INSTALLED = {' "$work/msiexec.log" && [ -f "$install_dir/dancing-plon.exe" ] && [ -f "$shortcut" ]; then
        pass "the newer version found, its files and Start-menu entry left in place"
    else
        fail "log: $(grep -a 'PLON_NEWER' "$work/msiexec.log" | tr '\n' ' '); files: $(ls "$install_dir" 2>&1 | tr '\n' ' ')"
    fi
    echo "     (four installs: $((SECONDS - started)) s)"

    case_name="uninstall"
    started=$SECONDS
    msiexec /x "$work/v1.1.msi" /qn
    if [ "$status" = 0 ]; then pass "msiexec /x /qn: status 0"; else fail "msiexec /x /qn: status $status"; fi
    case_name="nothing left"
    local left before=$failures
    left=$(diff "$work/before" <(snapshot) | sed -n 's/^> //p' | tr '\n' ' ')
    [ -z "$left" ] || fail "files or folders left in C:\\: $left"
    [ -z "$(products)" ] || fail "still installed: $(products)"
    wine reg query 'HKCU\Software\Dancing Plon' >/dev/null 2>&1 && fail "HKCU\\Software\\Dancing Plon is still there"
    for key in 'HKCU\Software\Microsoft\Installer' 'HKLM\Software\Microsoft\Windows\CurrentVersion\Installer'; do
        left=$(wine reg query "$key" /s 2>/dev/null | tr -d '\r' | grep -iF -e 'Dancing Plon' -e $packed_upgrade_code)
        [ -z "$left" ] || fail "left in $key: $left"
    done
    local view
    for view in 64 32; do
        left=$(uninstall_entries $view | tr '\n' ' ')
        [ -z "$left" ] || fail "entries left in the installed programs ($view-bit view): $left"
    done
    [ $failures = "$before" ] &&
        pass "no file, folder, shortcut, product or registry value of ours (C:\\users, C:\\windows\\Installer, HKCU, the installer's keys, the uninstall entries of both views)"
    echo "     (uninstall and its checks: $((SECONDS - started)) s)"
}

case "$mode" in
tables)
    check_tables "${1:?msi}" "${2:?version}"
    ;;
install)
    [ -n "${DISPLAY:-}" ] || { echo "DISPLAY is not set: run me under tools/with-xvfb" >&2; exit 1; }
    [ -n "${WINEPREFIX:-}" ] || { echo "WINEPREFIX is not set" >&2; exit 1; }
    check_install "$@"
    ;;
*)
    echo "unknown mode $mode" >&2
    exit 64
    ;;
esac
finish
