#!/usr/bin/env bash
# Installs the Debian packages the project needs. Does nothing when all are present,
# so run.sh and test.sh can call it every time.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake pkg-config ninja-build ccache
  # Qt 5.15
  qtbase5-dev qtbase5-private-dev libqt5x11extras5-dev libqt5sql5-sqlite libqt5svg5-dev qtmultimedia5-dev libqt5multimedia5-plugins
  gstreamer1.0-plugins-good libqt5websockets5-dev qttools5-dev qttools5-dev-tools
  qtwebengine5-dev qtdeclarative5-dev libqt5webchannel5-dev
  # Qt's own dialogs in Chinese (qt_zh_CN.qm, qtbase_zh_CN.qm)
  qttranslations5-l10n
  # document engine backing (MuPDF and what its static archives need)
  libmupdf-dev mupdf-tools libmujs-dev libgumbo-dev libopenjp2-7-dev libjbig2dec0-dev
  libharfbuzz-dev libfreetype-dev libjpeg-dev zlib1g-dev libpng-dev libbrotli-dev
  # OCR
  tesseract-ocr tesseract-ocr-chi-sim tesseract-ocr-eng libtesseract-dev libleptonica-dev
  # XML, archives, crypto, INI
  libpugixml-dev libzip-dev zipcmp zipmerge ziptool libssl-dev libinih-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # the slow file system the tests show a document through (FUSE)
  fuse3 libfuse3-dev
  # the window sweep reads a window's own pixels from the X server
  libxcb1-dev
  # the word processor the picture reader sends to (LibreOffice Writer over UNO)
  libreoffice-writer python3-uno
  # the Linux desktop registration (document types and the desktop entry)
  xdg-utils shared-mime-info
  # headless GUI and fonts for the Chinese interface
  xvfb xauth fonts-wqy-zenhei fonts-noto-cjk
  # the on-screen tests: a window manager, real pointer and key events, the root window's state
  openbox xdotool x11-utils
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
