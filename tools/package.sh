#!/usr/bin/env bash
# Builds and writes the release archives and dist/SHA256SUMS (see cmake/Packaging.cmake).
cd "$(dirname "$0")/.." && for p in linux windows-x64 windows-x86; do cmake --workflow --preset "archive-$p" || exit; done
