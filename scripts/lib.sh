# Shared by the scripts: paths, the build and the virtual display.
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

tarvel_cleanup() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
}
