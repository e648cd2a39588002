# Shared by the scripts: paths, the build, the virtual display and Wine's server.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${TARVEL_BUILD:-$root/build}"

tarvel_configure_and_build() {
  local werror=OFF
  [ -n "${CI:-}" ] && werror=ON
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
      -DCMAKE_BUILD_TYPE=Release -DTARVEL_WERROR=$werror >/dev/null || return 1
  else
    cmake "$build" -DTARVEL_WERROR=$werror >/dev/null || return 1
  fi
  cmake --build "$build" "$@"
}

xvfb_pid=""
# Starts a virtual display when there is none; stopped by tarvel_cleanup by its own pid.
tarvel_display() {
  if [ -n "${DISPLAY:-}" ] && xset q >/dev/null 2>&1; then
    return 0
  fi
  if [ -n "${DISPLAY:-}" ] && ! command -v xset >/dev/null 2>&1; then
    return 0
  fi
  local fifo num
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  xvfb_pid=$!
  read -r -t 20 num <"$fifo"
  rm -f "$fifo"
  if [ -z "$num" ]; then
    echo "could not start a virtual display (Xvfb)" >&2
    return 1
  fi
  export DISPLAY=":$num"
  echo "no display: started a virtual one (Xvfb) on $DISPLAY" >&2
}

wineserver_started=""
# One wineserver for the whole run instead of one per program.
tarvel_wineserver() {
  export WINEPREFIX="$build/wineprefix"
  if [ ! -f "$WINEPREFIX/.tarvel-ready" ]; then
    "$build/wine-run" cmd /c exit 0 >/dev/null 2>&1 || true
    wineserver -w 2>/dev/null || true
  fi
  # A server that is already up (a program started by scripts/run) is left alone.
  if wineserver -p 2>/dev/null; then
    wineserver_started=1
  fi
  unset WINEPREFIX
  # Wine's own services start with the first program and live as long as the
  # server. Started here, they hold /dev/null instead of a test's output pipe,
  # which ctest would otherwise wait on forever.
  "$build/wine-run" cmd /c exit 0 </dev/null >/dev/null 2>&1 || true
}

tarvel_cleanup() {
  if [ -n "$wineserver_started" ]; then
    WINEPREFIX="$build/wineprefix" wineserver -k 2>/dev/null || true
    WINEPREFIX="$build/wineprefix" wineserver -w 2>/dev/null || true
  fi
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
}
