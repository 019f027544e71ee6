#!/usr/bin/env bash
# Builds the Debian package of Tandemix: a release build of the installed programs in
# build-package/, then `cpack -G DEB`. Prints the package's path.
# Usage: tools/make_package.sh
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install_deps.sh dpkg-dev file

cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DTX_BENCH=OFF
cmake --build build-package -j "$(nproc)" --target tandemix_install_set
(cd build-package && cpack -G DEB)
ls "$PWD"/build-package/tandemix_*.deb
