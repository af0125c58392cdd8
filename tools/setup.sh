# Shared set-up of run.sh and test.sh: installs what is missing, then
# configures and builds into build/. Sourced, not run.

ULVANA_PACKAGES="cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools \
qt6-qpa-plugins libglib2.0-dev libx11-dev libx11-xcb-dev libxcb1-dev libxcb-keysyms1-dev \
qt6-xdgdesktopportal-platformtheme qt6-gtk-platformtheme \
xvfb xauth xdotool x11-xkb-utils fonts-noto-cjk dbus-daemon"

ulvana_install_packages() {
    missing=""
    for package in $ULVANA_PACKAGES; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" \
            || missing="$missing $package"
    done
    command -v npm >/dev/null 2>&1 || missing="$missing npm"
    [ -z "$missing" ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq
        apt-get install -y -qq --no-install-recommends $missing
    else
        echo "Missing packages. Install them with:"
        echo "  sudo apt-get install$missing"
        exit 1
    fi
}

ulvana_install_fonts() {
    # The fonts are pinned by package-lock.json; reinstall only when it changed.
    if [ ! -f node_modules/.package-lock.json ] \
        || ! cmp -s package-lock.json node_modules/.ulvana-lock; then
        npm ci --ignore-scripts --no-audit --no-fund --loglevel=error
        cp package-lock.json node_modules/.ulvana-lock
    fi
}

# ulvana_build [FOLDER [CMAKE OPTIONS...]]: configures FOLDER (build/ by
# default) once with the options, then builds it.
ulvana_build() {
    folder=${1:-build}
    [ $# -gt 0 ] && shift
    if [ ! -f "$folder/build.ninja" ]; then
        cmake -S . -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
    fi
    cmake --build "$folder" --parallel "$(nproc)"
}

ulvana_setup() {
    ulvana_install_packages
    ulvana_install_fonts
    ulvana_build
}
