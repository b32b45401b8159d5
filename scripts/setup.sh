#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need, only those
# that are missing.
#   fonts-dejavu-core   the drawings' one font (DejaVu Sans)
#   fonts-liberation2   Arial, Times New Roman and Courier New by their metrics:
#                       the pre-text and the grids name "Arial", so lines break
#                       in the window as in a word processor
#   poppler-utils       pdftotext, with which the grid printing tests read back
#                       what they printed
set -euo pipefail
PKGS=(build-essential cmake ninja-build ccache pkg-config python3
      libpugixml-dev libfmt-dev libcli11-dev zlib1g-dev libminizip-dev
      libsqlite3-dev liblua5.4-dev libcairo2-dev libpango1.0-dev
      libcurl4-openssl-dev libgtest-dev libgmock-dev libbenchmark-dev
      fonts-dejavu-core fonts-liberation2 poppler-utils
      qt6-base-dev qt6-svg-dev qt6-translations-l10n xvfb xauth)
missing=()
for p in "${PKGS[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
