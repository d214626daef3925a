#!/usr/bin/env bash
# Installs the Debian packages that Corvidane needs to build, run and test.
# Idempotent: when everything is present it prints nothing and returns at once.
# Usage: scripts/setup.sh [--bench|--fuzz]   (--bench adds the peer tools the benchmarks compare
# against; --fuzz adds clang and libFuzzer for `make fuzz`)
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
  libboost-regex-dev libcurl4-openssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # external programs the program runs
  muscle3 mafft prank paml primer3
  # desktop integration (file association, opening files)
  xdg-utils shared-mime-info desktop-file-utils libglib2.0-bin
  # fonts for the offscreen GUI tests and the generated user guide; pdftotext reads the guide's pages back
  fonts-dejavu-core poppler-utils
  # the web and mail servers that the network tests start on the loopback interface
  python3 python3-aiosmtpd openssl
  # a D-Bus daemon of its own for the tests of the file manager call
  dbus-daemon
)
if [[ "${1:-}" == "--bench" ]]; then
  packages+=(seqkit emboss hyperfine jq)
fi
if [[ "${1:-}" == "--fuzz" ]]; then
  packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
