#!/usr/bin/env bash
# The bash completion of tx32merge, driven as bash drives it: COMP_WORDS split at blanks and at
# "=" (bash's usual word breaks), the completion function called, COMPREPLY compared.
# Usage: check_completion.sh COMPLETION_SCRIPT TX32MERGE
set -uo pipefail
script=$1 tx32merge=$2
failed=0
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# shellcheck source=/dev/null
source "$script"
complete -p tx32merge >/dev/null || { echo "FAIL: no completion for tx32merge" >&2; exit 1; }

# Settings files: the usual one (under XDG_CONFIG_HOME) and one named by --ini, CR LF lines and
# names in other letter cases, as the programs write and read them.
mkdir -p "$scratch/config" "$scratch/srv"
printf '[General]\r\nVer=5.7.1\r\n[Stations]\r\nCalls 01=WSEL\r\nCalls 02=WPGD\r\n[Station 01]\r\nCalls 03=KXYZ\r\n' \
    >"$scratch/config/Tandemix.ini"
printf '[stations]\r\ncalls 01 = KABC \r\nCALLS 16=WXYZ\r\n' >"$scratch/srv/other.ini"
export XDG_CONFIG_HOME=$scratch/config
touch "$scratch/srv/030711S1.LOG"

# LINE: the command line up to the cursor; EXPECTED: the completions, sorted, blank-separated.
check() {  # LINE EXPECTED
    local line=$1 expected=$2
    # Split as bash does with the usual COMP_WORDBREAKS: blanks separate words, "=" is a word.
    local -a words=()
    local part
    read -r -a parts <<<"$line"
    for part in "${parts[@]}"; do
        if [[ $part == *=* ]]; then
            words+=("${part%%=*}" "=")
            [[ -n ${part#*=} ]] && words+=("${part#*=}")
        else
            words+=("$part")
        fi
    done
    [[ $line == *" " ]] && words+=("")
    words[0]=$tx32merge
    COMP_WORDS=("${words[@]}")
    COMP_CWORD=$((${#words[@]} - 1))
    COMP_LINE=$line
    COMP_POINT=${#line}
    COMPREPLY=()
    _tx32merge tx32merge "${words[COMP_CWORD]}" "${words[COMP_CWORD - 1]}"
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//')
    if [[ $got != "$expected" ]]; then
        echo "FAIL: '$line': got '$got', expected '$expected'" >&2
        failed=1
    fi
}

check "tx32merge --stati" "--station"
check "tx32merge --stat" "--station --status"
check "tx32merge --skip" "--skip-merged"
check "tx32merge --station " "ALL WPGD WSEL"
check "tx32merge --station W" "WPGD WSEL"
check "tx32merge --station=W" "WPGD WSEL"
check "tx32merge --station WSEL,W" "WSEL,WPGD WSEL,WSEL"
check "tx32merge --ini $scratch/srv/other.ini --station " "ALL KABC WXYZ"
check "tx32merge --ini=$scratch/srv/other.ini --station K" "KABC"
check "tx32merge --date tom" "tomorrow tomorrow.."
check "tx32merge --date=tomorrow..+" "tomorrow..+1 tomorrow..+2 tomorrow..+3 tomorrow..+7"
# A range never ends before it starts.
check "tx32merge --date tomorrow..t" "tomorrow..tomorrow"
check "tx32merge --date=+2.." "+2..+2 +2..+3 +2..+7"
check "tx32merge --date today..to" "today..today today..tomorrow"
check "tx32merge --date $(date -d tomorrow +%Y-%m-%d)..t" "$(date -d tomorrow +%Y-%m-%d)..tomorrow"
check "tx32merge --answer " "no yes"
check "tx32merge --music-system 6" "6"
check "tx32merge --hour-totals $scratch/srv/030" "$scratch/srv/030711S1.LOG"
check "tx32merge --output-dir $scratch/s" "$scratch/srv"

# --restore offers the versions --history lists for the station and day on the line.
mkdir -p "$scratch/work/History/KHIS/2011-03-07"
printf '[Stations]\r\nCalls 01=KHIS\r\n[Station 01]\r\nWork Directory=%s/work\r\nOutput Directory=%s/srv\r\n' \
    "$scratch" "$scratch" >"$scratch/srv/history.ini"
for version in 20110307-101500 20110307-101500-2 20110308-090000; do
    printf 'x\r\n' >"$scratch/work/History/KHIS/2011-03-07/$version.LOG"
done
check "tx32merge --ini $scratch/srv/history.ini --station KHIS --date 2011-03-07 --restore 2011030" \
    "20110307-101500 20110307-101500-2 20110308-090000"
check "tx32merge --ini=$scratch/srv/history.ini --date=2011-03-07 --station=KHIS --restore=20110307" \
    "20110307-101500 20110307-101500-2"
check "tx32merge --restore " ""

# The options offered are the ones --help lists.
COMP_WORDS=("$tx32merge" "--")
COMP_CWORD=1
_tx32merge tx32merge "--" "$tx32merge"
for option in --station --date --skip-merged --manual --hour-totals --ini --answer --help --version; do
    [[ " ${COMPREPLY[*]} " == *" $option "* ]] || { echo "FAIL: $option not offered" >&2; failed=1; }
done

[[ $failed -eq 0 ]] || exit 1
echo "ok: completion"
