# The web build's libraries: imported targets over the wasm prefix that scripts/build-web-deps
# fills, under the names the desktop build gets from find_package, so the targets that use them
# read the same on both.
include_guard(GLOBAL)

if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "cmake/Web.cmake is for the emscripten build (cmake --preset web)")
endif()

if(DEFINED ENV{MARIMO_WEB_DEPS} AND NOT "$ENV{MARIMO_WEB_DEPS}" STREQUAL "")
  set(_marimo_web_default "$ENV{MARIMO_WEB_DEPS}")
else()
  set(_marimo_web_default "$ENV{HOME}/.cache/marimo-web-deps")
endif()
set(MARIMO_WEB_DEPS "${_marimo_web_default}" CACHE PATH
  "Cache of the wasm libraries built by scripts/build-web-deps (holds prefix/)")
set(MARIMO_WEB_PREFIX "${MARIMO_WEB_DEPS}/prefix")
set(_inc "${MARIMO_WEB_PREFIX}/include")
set(_lib "${MARIMO_WEB_PREFIX}/lib")

# emcc's JS optimiser needs acorn when it links with -O2, and Debian ships it outside node's
# default search path; the launcher sets it for every link, however the build is started.
if(NOT CMAKE_CXX_LINKER_LAUNCHER)
  set(CMAKE_CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=/usr/share/nodejs")
endif()
if(NOT CMAKE_C_LINKER_LAUNCHER)
  set(CMAKE_C_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=/usr/share/nodejs")
endif()

# Everything the targets below point at; one missing file means the prefix is incomplete.
set(_marimo_web_files
  "${_inc}/SDL2/SDL.h" "${_lib}/libSDL2.a"
  "${_inc}/SDL2/SDL_image.h" "${_lib}/libSDL2_image.a"
  "${_inc}/SDL2/SDL_ttf.h" "${_lib}/libSDL2_ttf.a"
  "${_inc}/freetype2/ft2build.h" "${_lib}/libfreetype.a"
  "${_inc}/png.h" "${_lib}/libpng16.a"
  "${_inc}/zlib.h" "${_lib}/libz.a"
  "${_inc}/box2d/box2d.h" "${_lib}/libbox2d.a"
  "${_inc}/sqlite3.h" "${_lib}/libsqlite3.a"
  "${_inc}/openssl/evp.h" "${_inc}/openssl/configuration.h" "${_lib}/libcrypto.a"
  "${_inc}/ogg/ogg.h" "${_lib}/libogg.a"
  "${_inc}/vorbis/vorbisfile.h" "${_lib}/libvorbis.a" "${_lib}/libvorbisfile.a"
  "${_inc}/fmt/format.h" "${_lib}/libfmt.a"
  "${_inc}/nlohmann/json.hpp"
  "${_inc}/glm/glm.hpp"
  "${_inc}/tweeny/tweeny.h"
  "${_inc}/CLI/CLI.hpp")
foreach(_f IN LISTS _marimo_web_files)
  if(NOT EXISTS "${_f}")
    message(FATAL_ERROR
      "The wasm libraries in ${MARIMO_WEB_PREFIX} are incomplete: ${_f} is missing.\n"
      "Run: bash scripts/build-web-deps\n"
      "(or set MARIMO_WEB_DEPS to the cache it built)")
  endif()
endforeach()

# A static library with its headers and the libraries it needs after it.
function(_marimo_web_static name archive)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "INCLUDES;LINK")
  add_library(${name} STATIC IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES
    IMPORTED_LOCATION "${_lib}/${archive}"
    INTERFACE_INCLUDE_DIRECTORIES "${arg_INCLUDES}"
    INTERFACE_LINK_LIBRARIES "${arg_LINK}")
endfunction()

function(_marimo_web_headers name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${ARGN}")
endfunction()

# <SDL.h> is included without its folder, as with the desktop SDL2 package.
_marimo_web_static(SDL2::SDL2 libSDL2.a INCLUDES "${_inc}/SDL2" "${_inc}")
_marimo_web_static(ZLIB::ZLIB libz.a INCLUDES "${_inc}")
_marimo_web_static(PNG::PNG libpng16.a INCLUDES "${_inc}" LINK ZLIB::ZLIB)
_marimo_web_static(Freetype::Freetype libfreetype.a INCLUDES "${_inc}/freetype2" LINK ZLIB::ZLIB)
_marimo_web_static(marimo_web_sdl2_image libSDL2_image.a INCLUDES "${_inc}/SDL2" LINK SDL2::SDL2)
_marimo_web_static(marimo_web_sdl2_ttf libSDL2_ttf.a INCLUDES "${_inc}/SDL2"
  LINK Freetype::Freetype SDL2::SDL2)
add_library(PkgConfig::SDL2_EXTRA INTERFACE IMPORTED GLOBAL)
set_target_properties(PkgConfig::SDL2_EXTRA PROPERTIES
  INTERFACE_LINK_LIBRARIES "marimo_web_sdl2_image;marimo_web_sdl2_ttf")

_marimo_web_static(box2d::box2d libbox2d.a INCLUDES "${_inc}")
_marimo_web_static(SQLite::SQLite3 libsqlite3.a INCLUDES "${_inc}")
_marimo_web_static(OpenSSL::Crypto libcrypto.a INCLUDES "${_inc}")
_marimo_web_static(fmt::fmt libfmt.a INCLUDES "${_inc}")
_marimo_web_headers(nlohmann_json::nlohmann_json "${_inc}")
_marimo_web_headers(glm::glm "${_inc}")
_marimo_web_headers(CLI11::CLI11 "${_inc}")

_marimo_web_static(marimo_web_ogg libogg.a INCLUDES "${_inc}")
_marimo_web_static(marimo_web_vorbis libvorbis.a INCLUDES "${_inc}" LINK marimo_web_ogg)
_marimo_web_static(marimo_web_vorbisfile libvorbisfile.a INCLUDES "${_inc}" LINK marimo_web_vorbis)

# OpenAL is emscripten's own (AL/al.h, -lopenal); with the Ogg decoder it stands in for the
# desktop's audio packages.
add_library(marimo_web_openal INTERFACE IMPORTED GLOBAL)
set_target_properties(marimo_web_openal PROPERTIES INTERFACE_LINK_OPTIONS "-lopenal")
add_library(PkgConfig::AUDIO INTERFACE IMPORTED GLOBAL)
set_target_properties(PkgConfig::AUDIO PROPERTIES
  INTERFACE_LINK_LIBRARIES "marimo_web_openal;marimo_web_vorbisfile")

# As the desktop build's find_path/find_library results.
set(TWEENY_INCLUDE_DIR "${_inc}" CACHE PATH "tweeny headers (wasm prefix)" FORCE)

unset(_inc)
unset(_lib)
unset(_f)
unset(_marimo_web_files)
unset(_marimo_web_default)
