#!/usr/bin/env bash
# Checks of the installed and packaged program. Usage:
#   check_install.sh validate SOURCE_DIR          desktop entries, metainfo, man pages
#   check_install.sh install BUILD_DIR yes|no     cmake --install into a scratch prefix
#   check_install.sh package BUILD_DIR yes|no     cpack -G DEB, contents, unpack and run
# yes|no: whether tx32 is built (and so must be installed).
set -euo pipefail

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

validate_desktop_files() {  # DIR holding *.desktop and *.metainfo.xml
    local file
    shopt -s nullglob
    for file in "$1"/*.desktop; do
        out=$(desktop-file-validate "$file" 2>&1) || fail "desktop-file-validate $file: $out"
        [[ -z $out ]] || fail "desktop-file-validate $file: $out"
    done
    for file in "$1"/*.metainfo.xml; do
        appstreamcli validate --no-net "$file" || fail "appstreamcli validate $file"
    done
    shopt -u nullglob
}

validate_man_pages() {  # man pages (plain or gzipped)
    local page out
    for page in "$@"; do
        out=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || fail "man -l $page"
        [[ -z $out ]] || fail "man -l $page: $out"
        grep -q "^NAME" <<<"$(MANWIDTH=80 man -l "$page" 2>/dev/null)" || fail "man -l $page: no NAME"
    done
}

# The installed tree under ROOT (prefix /usr): files where the programs look, and the programs
# run from there.
check_tree() {  # ROOT HAS_TX32 PREFIX_THE_PROGRAMS_KNOW
    local root=$1 has_tx32=$2 usr=$1/usr
    local programs=(tx32merge skim32)
    [[ $has_tx32 == yes ]] && programs+=(tx32)
    for program in "${programs[@]}"; do
        [[ -x $usr/bin/$program ]] || fail "$program not installed in bin"
        [[ -f $usr/share/man/man1/$program.1.gz ]] || fail "no man page for $program"
    done
    local files=(
        share/tandemix/help/skim32.html
        share/tandemix/sample/Tandemix.ini.in
        share/tandemix/sample/merge_sample.sh
        share/tandemix/sample/traffic/030711S1.LOG
        share/applications/org.tandemix.Tandemix.desktop
        share/applications/org.tandemix.Skim32.desktop
        share/metainfo/org.tandemix.Tandemix.metainfo.xml
        share/icons/hicolor/scalable/apps/org.tandemix.Tandemix.svg
        share/icons/hicolor/scalable/apps/org.tandemix.Skim32.svg
        share/icons/hicolor/48x48/apps/org.tandemix.Tandemix.png
        share/icons/hicolor/256x256/apps/org.tandemix.Skim32.png
        share/doc/tandemix/scheduling.md
        share/doc/tandemix/tx32merge.md
        share/doc/tandemix/faults.md
        share/doc/tandemix/README.md
        share/doc/tandemix/copyright
        share/doc/tandemix/changelog.gz
        share/doc/tandemix/help/skim32.html
        share/bash-completion/completions/tx32merge
        lib/systemd/user/tandemix-merge.service
        lib/systemd/user/tandemix-merge.timer
        lib/systemd/user/tandemix-watch.service
    )
    [[ $has_tx32 == yes ]] && files+=(share/tandemix/help/tx32.html)
    for file in "${files[@]}"; do
        [[ -f $usr/$file ]] || fail "$file not installed"
    done
    [[ ! -e $usr/share/tandemix/sample/make_sample.py ]] || fail "the demo generator is installed"
    # The installed manuals, help pages, man pages and units talk about the installed files,
    # not about the source tree.
    local manual
    while IFS= read -r manual; do
        if zcat -f "$manual" | grep -nE '(^|[^/a-z])(tools|docs|data|src|build|tests|packaging|bench|fuzz)/'; then
            fail "the installed ${manual#"$usr"/} points into the source tree"
        fi
    done < <(find "$usr/share/doc/tandemix" "$usr/share/tandemix/help" "$usr/share/man/man1" \
        "$usr/lib/systemd/user" -type f \( -name '*.md' -o -name '*.html' -o -name '*.1.gz' \
        -o -name 'tandemix-*.service' -o -name 'tandemix-*.timer' \))
    grep -q "^tandemix (" <<<"$(gzip -dc "$usr/share/doc/tandemix/changelog.gz")" || fail "changelog"

    validate_desktop_files "$usr/share/applications"
    validate_desktop_files "$usr/share/metainfo"
    validate_man_pages "$usr"/share/man/man1/*.1.gz
    grep -q "^ExecStart=$3/bin/tx32merge --station ALL --date tomorrow --skip-merged$" \
        "$usr/lib/systemd/user/tandemix-merge.service" || fail "service runs something else"
    grep -q "^ExecStart=$3/bin/tx32merge --watch --station ALL --days 7$" \
        "$usr/lib/systemd/user/tandemix-watch.service" || fail "watch service runs something else"

    grep -q -- "--station ALL" <<<"$("$usr/bin/tx32merge" --help)" || fail "tx32merge --help"
    bash "$(dirname "$0")/check_completion.sh" "$usr/share/bash-completion/completions/tx32merge" \
        "$usr/bin/tx32merge" >/dev/null || fail "bash completion of the installed tx32merge"
    grep -q "^tx32merge (Tandemix) " <<<"$("$usr/bin/tx32merge" --version)" || fail "tx32merge --version"

    # The installed demo, merged by the installed program for every station.
    local demo=$scratch/demo-$RANDOM status=0
    TANDEMIX_DEMO_DIR=$demo bash "$usr/share/tandemix/sample/merge_sample.sh" \
        "$usr/bin/tx32merge" ALL 2011-03-07 >"$scratch/demo.txt" 2>&1 || status=$?
    [[ $status -eq 0 ]] || { cat "$scratch/demo.txt"; fail "installed demo merge: $status"; }
    grep -q "7 of 7 output logs written." "$scratch/demo.txt" || fail "demo summary"
    [[ -s $demo/WPGD/output/030711S2.LOG ]] || fail "demo output log"

    # The windowed programs, started as their desktop entries start them (the Exec line, with
    # a file for %f, the installed bin first on PATH), come up and keep running until stopped.
    local entry exec_line log=$usr/share/tandemix/sample/traffic/030711S1.LOG
    for entry in "$usr"/share/applications/*.desktop; do
        exec_line=$(sed -n 's/^Exec=//p' "$entry")
        exec_line=${exec_line//%f/$log}
        program=${exec_line%% *}
        [[ -x $usr/bin/$program ]] || {
            [[ $program == tx32 && $has_tx32 == no ]] && continue
            fail "$entry starts $program, which is not installed"
        }
        read -r -a command <<<"$exec_line"
        status=0
        PATH=$usr/bin:$PATH HOME=$scratch XDG_CONFIG_HOME=$scratch/config \
            QT_QPA_PLATFORM=offscreen timeout 5 "${command[@]}" >"$scratch/$program.txt" 2>&1 ||
            status=$?
        [[ $status -eq 124 ]] || { cat "$scratch/$program.txt"; fail "$program ended with $status"; }
    done
}

case $1 in
    validate)
        ls "$2"/packaging/*.desktop "$2"/packaging/*.metainfo.xml >/dev/null
        validate_desktop_files "$2/packaging"
        validate_man_pages "$2"/docs/man/*.1
        ;;
    install)
        cmake --install "$2" --prefix "$scratch/root/usr" >/dev/null
        check_tree "$scratch/root" "$3" "$scratch/root/usr"
        # The systemd units, with the installed program and man pages in place.
        units=$scratch/root/usr/lib/systemd/user
        MANPATH=$scratch/root/usr/share/man systemd-analyze verify \
            "$units/tandemix-merge.service" "$units/tandemix-merge.timer" \
            "$units/tandemix-watch.service" ||
            fail "systemd-analyze verify"
        ;;
    package)
        (cd "$2" && cpack -G DEB -B "$scratch/package" >"$scratch/cpack.txt" 2>&1) ||
            { cat "$scratch/cpack.txt"; fail "cpack -G DEB"; }
        deb=$(ls "$scratch"/package/tandemix_*.deb)
        depends=$(dpkg-deb -f "$deb" Depends)
        for lib in libqt6core6 libqt6widgets6 libc6; do
            [[ $depends == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
        done
        dpkg-deb -c "$deb" >"$scratch/contents.txt"
        grep -q " ./usr/bin/tx32merge$" "$scratch/contents.txt" || fail "no tx32merge in the package"
        grep -q " ./usr/share/man/man1/skim32.1.gz$" "$scratch/contents.txt" ||
            fail "no man page in the package"
        # Lintian: errors and warnings fail the check (overrides, each with its reason, are in
        # packaging/lintian-overrides).
        if command -v lintian >/dev/null; then
            lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$scratch/lintian.txt" 2>&1 ||
                { cat "$scratch/lintian.txt"; fail "lintian"; }
        else
            fail "lintian is not installed (tools/install_deps.sh lintian)"
        fi
        dpkg-deb -x "$deb" "$scratch/root"
        check_tree "$scratch/root" "$3" /usr
        ;;
    *)
        fail "unknown check $1"
        ;;
esac
echo "ok: $1"
