#!/usr/bin/env bash
# Builds the libraries the browser build links, from Debian's source packages,
# with Emscripten, into build-web/deps/ (once: a library already installed
# there is not built again). Header-only libraries come from their -dev
# packages through a folder of links, so no other system header is seen.
#
#   tools/web/build_deps.sh DEPS_DIR
set -euo pipefail
deps=$(realpath -m "$1")
jobs=${EMCC_CORES:-3}
export EMCC_CORES=$jobs NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

# Pinned source packages (Debian 12 "bookworm").
bullet=bullet=3.24+dfsg-2
sdl2=libsdl2=2.26.5+dfsg-1
mixer=libsdl2-mixer=2.6.2+dfsg-2
sqlite=sqlite3=3.40.1-2+deb12u2
imgui=imgui=1.86+ds-1

src=$deps/src prefix=$deps/prefix work=$deps/build
mkdir -p "$src" "$prefix/include" "$prefix/lib" "$work"

# The source entry for the machine's own suite.
add_source_entry() {
  local list=/etc/apt/sources.list.d/berm-web-src.sources
  [ -f "$list" ] && return 0
  . /etc/os-release
  local uri
  uri=$(grep -hm1 -E '^URIs:' /etc/apt/sources.list.d/debian.sources 2>/dev/null | awk '{print $2}')
  cat >"$list" <<SOURCES
Types: deb-src
URIs: ${uri:-http://deb.debian.org/debian}
Suites: $VERSION_CODENAME $VERSION_CODENAME-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  apt-get update -qq
}

fetch() { # fetch NAME=VERSION: unpacked into $src/NAME-UPSTREAM
  local spec=$1 name=${1%%=*} version=${1#*=}
  local upstream=${version%-*}
  local dir=$src/$name-$upstream
  [ "$name" = libsdl2-mixer ] && dir=$src/libsdl2-mixer-$upstream
  if [ ! -d "$dir" ]; then
    add_source_entry
    (cd "$src" && apt-get source -qq "$spec" >/dev/null 2>&1) ||
      { echo "build_deps: apt-get source $spec failed" >&2; exit 1; }
  fi
  echo "$dir"
}

installed() { [ -f "$prefix/$1" ]; }

# ---- header-only libraries from their -dev packages ----
for h in glm nlohmann fmt stb; do
  ln -sfn "/usr/include/$h" "$prefix/include/$h"
done

# ---- Bullet: the three libraries the game uses ----
if ! installed lib/libBulletDynamics.a; then
  dir=$(fetch $bullet)
  emcmake cmake -S "$dir" -B "$work/bullet" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DBUILD_DEMOS=OFF \
    -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF \
    -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF \
    -DINSTALL_LIBS=ON -DBUILD_BULLET3=OFF -DUSE_GLUT=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF \
    >"$work/bullet.log"
  cmake --build "$work/bullet" -j "$jobs" --target BulletDynamics BulletCollision LinearMath \
    >>"$work/bullet.log"
  mkdir -p "$prefix/include/bullet"
  (cd "$dir/src" && find . -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)
  find "$work/bullet" -name 'libBulletDynamics.a' -o -name 'libBulletCollision.a' \
    -o -name 'libLinearMath.a' | xargs -I{} cp {} "$prefix/lib/"
fi

# ---- SDL2, static, without its tests or threads ----
if ! installed lib/libSDL2.a; then
  dir=$(fetch $sdl2)
  emcmake cmake -S "$dir" -B "$work/sdl2" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF >"$work/sdl2.log"
  cmake --build "$work/sdl2" -j "$jobs" >>"$work/sdl2.log"
  cmake --install "$work/sdl2" >>"$work/sdl2.log"
fi

# ---- SDL2_mixer, for raw sample playback only (no decoders) ----
if ! installed lib/libSDL2_mixer.a; then
  dir=$(fetch $mixer)
  emcmake cmake -S "$dir" -B "$work/mixer" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF \
    -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON \
    >"$work/mixer.log"
  cmake --build "$work/mixer" -j "$jobs" >>"$work/mixer.log"
  cmake --install "$work/mixer" >>"$work/mixer.log"
fi

# ---- SQLite: the amalgamation, made by the source tree's own build, compiled with emcc ----
if ! installed lib/libsqlite3.a; then
  dir=$(fetch $sqlite)
  mkdir -p "$work/sqlite"
  if [ ! -f "$work/sqlite/sqlite3.c" ]; then
    (cd "$work/sqlite" && "$dir/configure" --disable-tcl >configure.log 2>&1 &&
      make -j "$jobs" sqlite3.c >make.log 2>&1)
  fi
  # One connection on one thread; no extension loading on the web.
  emcc -O2 -c "$work/sqlite/sqlite3.c" -o "$work/sqlite/sqlite3.o" -DSQLITE_THREADSAFE=0 \
    -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_DQS=0
  emar rcs "$prefix/lib/libsqlite3.a" "$work/sqlite/sqlite3.o"
  cp "$work/sqlite/sqlite3.h" "$prefix/include/"
fi

# ---- Dear ImGui with its SDL2 and OpenGL ES 3 backends ----
if ! installed lib/libimgui.a; then
  dir=$(fetch $imgui)
  mkdir -p "$work/imgui" "$prefix/include/imgui/backends"
  objects=()
  for f in imgui.cpp imgui_draw.cpp imgui_tables.cpp imgui_widgets.cpp \
    backends/imgui_impl_sdl.cpp backends/imgui_impl_opengl3.cpp; do
    o=$work/imgui/$(basename "$f" .cpp).o
    em++ -O2 -std=c++17 -c "$dir/$f" -o "$o" -I"$dir" -I"$prefix/include/SDL2" \
      -DIMGUI_IMPL_OPENGL_ES3 &
    objects+=("$o")
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
  done
  wait
  emar rcs "$prefix/lib/libimgui.a" "${objects[@]}"
  cp "$dir"/imgui.h "$dir"/imconfig.h "$dir"/imgui_internal.h "$dir"/imstb_*.h \
    "$prefix/include/imgui/"
  cp "$dir"/backends/imgui_impl_sdl.h "$dir"/backends/imgui_impl_opengl3.h \
    "$prefix/include/imgui/backends/"
fi
echo "build_deps: libraries in $prefix"
