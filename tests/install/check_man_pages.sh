#!/usr/bin/env bash
# Every option and environment variable of each program is in its man page, and the man pages
# name no option the programs do not have. tx32merge's come from its --help; tx32 and skim32
# have no --help, so theirs come from the code that reads their switches.
# Usage: check_man_pages.sh SOURCE_DIR TX32MERGE
set -euo pipefail
src=$1 tx32merge=$2
failed=0

fail() {
    echo "FAIL: $*" >&2
    failed=1
}

# The man page's text with roff escapes for dashes and fonts taken out.
page_text() {
    sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' -e 's/\\(aq/'"'"'/g' "$src/docs/man/$1.1"
}

# Whether the text holds WORD as a whole word (not part of a longer option or name).
has_word() {  # TEXT WORD
    grep -qE -- "(^|[^A-Za-z0-9_/-])$(sed 's/[][\.*^$/]/\\&/g' <<<"$2")([^A-Za-z0-9_-]|$)" <<<"$1"
}

compare() {  # PAGE "PROGRAM'S WORDS" "PAGE'S WORDS"
    local page=$1 word
    for word in $2; do
        has_word "$(page_text "$page")" "$word" || fail "$page(1) does not describe $word"
    done
    for word in $3; do
        grep -qxF -- "$word" <<<"$(tr ' ' '\n' <<<"$2")" || fail "$page(1) names $word, which $page does not have"
    done
}

# tx32merge: every option and environment variable its --help lists.
help=$("$tx32merge" --help)
options=$(grep -oE -- '(^|[^A-Za-z0-9-])--?[A-Za-z][A-Za-z-]*' <<<"$help" | grep -oE -- '--?[A-Za-z][A-Za-z-]*' |
    sort -u | tr '\n' ' ')
variables=$(grep -oE '\b[A-Z][A-Z0-9]*_[A-Z0-9_]+\b' <<<"$help" | sort -u | tr '\n' ' ')
[[ $options == *--station* && $options == *--hour-totals* && $options == *-V* ]] ||
    fail "no options read from tx32merge --help: $options"
page_options=$(page_text tx32merge | grep -oE -- '(^|[^A-Za-z0-9-])--[A-Za-z][A-Za-z-]*' |
    grep -oE -- '--[A-Za-z][A-Za-z-]*' | sort -u | tr '\n' ' ')
compare tx32merge "$options $variables" "$page_options"

# tx32: the switches its start-up scans for and the variable naming its settings file.
tx32_switches=$(grep -oE 'QLatin1String\("/[A-Z]+"\)' "$src/src/tx32/shell/startup.cpp" |
    grep -oE '/[A-Z]+' | sort -u | tr '\n' ' ')
tx32_variables=$(grep -ohE 'Variable\[\] = "[A-Z_]+"' "$src"/src/tx32/shell/*.h |
    grep -oE '[A-Z_]{3,}' | sort -u | tr '\n' ' ')
[[ $tx32_switches == */LAN* && $tx32_variables == *TANDEMIX_INI* ]] ||
    fail "no switches read from tx32's start-up: $tx32_switches $tx32_variables"
page_switches=$(page_text tx32 | grep -oE '(^|[ [(])/[A-Z]+\b' | grep -oE '/[A-Z]+' | sort -u |
    tr '\n' ' ')
compare tx32 "$tx32_switches $tx32_variables" "$page_switches"

# skim32: the switch letters its command line recognises.
skim_switches=$(grep -oE "c == QLatin1Char\('[A-Z0-9]'\)" "$src/src/skim32/core/window_text.cpp" |
    sed -E "s/.*'(.)'.*/\/\1/" | sort -u | tr '\n' ' ')
[[ $skim_switches == */M* ]] || fail "no switches read from skim32's command line: $skim_switches"
page_switches=$(page_text skim32 | grep -oE '^\.B[IR]? /[A-Z0-9]' | grep -oE '/[A-Z0-9]' | sort -u |
    tr '\n' ' ')
compare skim32 "$skim_switches" "$page_switches"

[[ $failed -eq 0 ]] || exit 1
echo "ok: man pages"
