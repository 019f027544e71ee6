#!/usr/bin/env bash
# Builds the Debian package of Tandemix: a release build of the installed programs in
# build-package/, then `cpack -G DEB`. Prints the package's path. With --install, installs the
# package with apt afterwards: directly when run as root, through sudo otherwise.
# Usage: tools/make_package.sh [--install]
set -euo pipefail
cd "$(dirname "$0")/.."

install=no
case ${1:-} in
    --install) install=yes ;;
    "") ;;
    *)
        echo "usage: tools/make_package.sh [--install]" >&2
        exit 2
        ;;
esac

bash tools/install_deps.sh dpkg-dev file

cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DTX_BENCH=OFF
cmake --build build-package -j "$(nproc)" --target tandemix_install_set
(cd build-package && cpack -G DEB)
deb=$(ls "$PWD"/build-package/tandemix_*.deb)
echo "$deb"

if [[ $install == yes ]]; then
    sudo=()
    [[ $(id -u) -eq 0 ]] || sudo=(sudo)
    # apt reads a local package only when it is named by a path (absolute or ./...).
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y "$deb"
fi
