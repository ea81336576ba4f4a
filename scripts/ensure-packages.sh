#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
set -euo pipefail
# libqt6sql6-psql and libpq-dev: the PostgreSQL engine; postgresql-15: the server programs
# (/usr/lib/postgresql/15/bin) of the throw-away cluster the tests start.
packages=(cmake ninja-build g++ pkg-config qt6-base-dev libqt6sql6-sqlite libsodium-dev
          libsqlite3-dev sqlite3 zlib1g-dev libgtest-dev libqt6sql6-psql libpq-dev postgresql-15)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y --no-install-recommends "${missing[@]}"
