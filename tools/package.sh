#!/usr/bin/env bash
# Writes the release archives: dist/KravnikII-<version>-linux-x86_64.tar.gz and
# dist/KravnikII-<version>-windows-x64.zip and -windows-x86.zip, each holding the stripped
# module and a short text on where hosts look for VST 2 plug-ins. Builds the module of each
# preset (release, windows-x64, windows-x86) first.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"

version=$(sed -n 's/^project(KravnikII VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "package: no version in CMakeLists.txt" >&2; exit 1; }
stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
mkdir -p dist

# Builds the module of a preset and installs it stripped into $stage/NAME.
installModule() {
    local preset=$1 name=$2
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" --target KravnikII >/dev/null
    cmake --install "build/$preset" --component plugin --prefix "$stage/$name" --strip >/dev/null
}

name="KravnikII-$version-linux-x86_64"
installModule release "$name"
sed "s/@VERSION@/$version/" tools/package/install-linux.txt >"$stage/$name/INSTALL.txt"
tar -C "$stage" -czf "dist/$name.tar.gz" "$name"
echo "wrote dist/$name.tar.gz"

for arch in x64 x86; do
    name="KravnikII-$version-windows-$arch"
    installModule "windows-$arch" "$name"
    if [ "$arch" = x64 ]; then
        note="(a 64-bit host loads only this 64-bit DLL)"
    else
        note="  C:\\\\Program Files (x86)\\\\VSTPlugins  (a 32-bit host loads only this 32-bit DLL)"
    fi
    sed -e "s/@VERSION@/$version/" -e "s/@ARCH@/$arch/" -e "s|@PROGRAM_FILES_NOTE@|$note|" \
        tools/package/install-windows.txt | sed 's/$/\r/' >"$stage/$name/INSTALL.txt"
    rm -f "dist/$name.zip"
    (cd "$stage" && zip -qr "$root/dist/$name.zip" "$name")
    echo "wrote dist/$name.zip"
done
