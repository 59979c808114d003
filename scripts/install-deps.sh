#!/usr/bin/env bash
# Brings every Debian package the build and the tests need onto a Debian 12
# machine (the npm packages come with `npm ci` in ui/ and e2e/). Safe to run again:
# apt is only called when something is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ninja-build
  nlohmann-json3-dev libgtest-dev libgmock-dev
  libcurl4-openssl-dev libicu-dev libbrotli-dev brotli
  libcpp-httplib-dev libssl-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev webkit2gtk-driver
  xvfb xauth dbus-x11 at-spi2-core x11-utils python3-xlib
  xdotool python3-gi gir1.2-gtk-3.0
  libsecret-1-dev gnome-keyring libsecret-tools
  fonts-wqy-microhei fonts-noto-color-emoji
  nodejs npm
  chromium poppler-utils
  ripgrep hyperfine grep python3
  libmd4c-dev libminizip-dev libpugixml-dev zlib1g-dev liburing-dev libxxhash-dev lld
  python3-docx python3-openpyxl python3-xxhash pandoc
  libreoffice-core-nogui libreoffice-writer-nogui libreoffice-calc-nogui libreoffice-impress-nogui
  librsvg2-bin lintian
  libreoffice-math-nogui
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

# node and npm may come from outside apt (the machine's own Node.js); do not replace them.
if command -v node >/dev/null && command -v npm >/dev/null; then
  filtered=()
  for p in "${missing[@]}"; do [[ $p == nodejs || $p == npm ]] || filtered+=("$p"); done
  missing=("${filtered[@]}")
fi

if ((${#missing[@]})); then
  sudo_cmd=()
  [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The interface's build tools need Node.js 20.19 or newer; Debian 12's own
# nodejs package is older, so say so plainly instead of failing later in npm.
if ! node -e 'const [a, b] = process.versions.node.split(".").map(Number); process.exit(a > 20 || (a === 20 && b >= 19) ? 0 : 1)'; then
  echo "install-deps: Node.js 20.19 or newer is needed, found $(node --version)" >&2
  exit 1
fi
