# Sourced by the Ardour tests, after `format`, `plugin` (a full path) and `id` are set: a work
# folder of this run (`work`, removed at exit, with `cleanup_more` run first where the test
# defines it), Ardour's configuration, plug-in cache and session in it, and only the plug-in under
# test in the search path of its format (scanned, as Ardour's Lua interpreter scans nothing
# itself), and make_session INPUT [SETTING]..., which makes the session `$work/session/session.ardour`
# with make-session.lua. See ardour-render.sh for what PLUGIN and ID name per format.
work=$(mktemp -d "${TMPDIR:-/tmp}/kravnik-ardour.XXXXXX")
trap 'if declare -F cleanup_more >/dev/null; then cleanup_more; fi; rm -rf "$work"' EXIT
export HOME=$work/home
export XDG_CONFIG_HOME=$work/home/.config XDG_CACHE_HOME=$work/home/.cache XDG_DATA_HOME=$work/home/.local/share
mkdir -p "$HOME"

# Only the plug-in under test is in the search path of its format.
case $format in
  lv2)
    mkdir "$work/lv2"
    ln -s "$plugin" "$work/lv2/$(basename "$plugin")"
    export LV2_PATH=$work/lv2
    ;;
  vst2)
    mkdir "$work/vst"
    cp "$plugin" "$work/vst/"
    # Ardour takes a cache entry older than its module as outdated, and the scanner dates its
    # entries in whole seconds: the copy is dated back, so that its entry is never older.
    touch -d 2000-01-01 "$work/vst/$(basename "$plugin")"
    export LXVST_PATH=$work/vst
    LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst-scanner -q "$work/vst/$(basename "$plugin")"
    ;;
  vst3)
    mkdir "$work/vst3"
    cp -r "$plugin" "$work/vst3/"
    # Dated back as the VST 2 copy is, the bundle and everything in it.
    find "$work/vst3" -exec touch -d 2000-01-01 {} +
    export VST3_PATH=$work/vst3
    LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner -q "$work/vst3/$(basename "$plugin")"
    ;;
  *)
    echo "ardour: unknown format $format" >&2
    exit 2
    ;;
esac


make_session() {
  ardour7-lua "$(dirname "${BASH_SOURCE[0]}")/make-session.lua" "$work/session" session "$format" "$id" "$@" \
    >"$work/session.log" 2>&1 || { cat "$work/session.log"; exit 1; }
  if grep -q '^make-session:' "$work/session.log"; then cat "$work/session.log"; exit 1; fi
}
