# The Debian packages that ./run and ./check need, and how they get installed. Sourced by both.

BUILD_PACKAGES=(g++ cmake ninja-build pkg-config libdeflate-dev libminizip-dev zlib1g-dev libmd-dev cc65 python3)
CHECK_PACKAGES=(git libgtest-dev clang-format-19 clang-tidy-19)
FUZZ_PACKAGES=(libgtest-dev clang-19 libclang-rt-19-dev)

as_root() {
    if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi
}

install_missing() {
    local package missing=()
    for package in "$@"; do
        [[ $(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null) == installed* ]] || missing+=("$package")
    done
    [ ${#missing[@]} != 0 ] || return 0
    echo "Installing ${missing[*]}"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends --no-remove "${missing[@]}"
}
