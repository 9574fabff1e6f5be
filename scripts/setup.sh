# Sourced by scripts/run, scripts/test, scripts/bench and scripts/fuzz:
# installs the Debian packages that are missing and the locales the tests use.

kh_packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev pkg-config
  qt6-base-dev libplist-dev libexpat1-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libasound2-dev dbus-daemon
  fonts-dejavu-core xvfb xauth locales
  python3-nmea2 libxml2-utils
)

kh_as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

kh_install_packages() {
  local missing=()
  local p
  for p in "${kh_packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  if [ "${#missing[@]}" -gt 0 ]; then
    echo "Installing Debian packages: ${missing[*]}"
    kh_as_root apt-get update -q
    kh_as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
  fi
}

# The number-parsing and date tests switch to de_DE.UTF-8 to prove that
# nothing depends on the C library's locale.
kh_install_locales() {
  if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    echo "Generating the de_DE.UTF-8 locale"
    if [ -f /etc/locale.gen ] && grep -q '^# *de_DE.UTF-8' /etc/locale.gen; then
      kh_as_root sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    elif ! grep -q '^de_DE.UTF-8' /etc/locale.gen 2>/dev/null; then
      echo 'de_DE.UTF-8 UTF-8' | kh_as_root tee -a /etc/locale.gen >/dev/null
    fi
    kh_as_root locale-gen >/dev/null
  fi
}

kh_setup() {
  kh_install_packages
  kh_install_locales
}

# Parallel jobs: every core, or KH_JOBS when set (for a shared machine).
kh_jobs() { echo "${KH_JOBS:-$(nproc 2>/dev/null || echo 4)}"; }
