# Third-party headers are for src/platform only. Debian installs them all under /usr/include,
# which every compiler searches, so leaving the libraries off a target's link line does not keep
# their headers out. Instead, game targets put a folder first on their include path that holds,
# for every header of those libraries, a stand-in with the same name that stops the build with
# a message saying where the header belongs.

set(MARIMO_FORBIDDEN_DIR ${CMAKE_BINARY_DIR}/forbidden-headers)

# marimo_forbid_headers(SET <set> ROOT <dir> [DIRS <subdir>...] [FILES <file>...] [BARE <subdir>])
# Adds stand-ins to <set> for every file under ROOT/DIRS (named "subdir/..."), for FILES (named
# as given), and for every file under ROOT/BARE also by its bare name (libraries whose own
# include folder is put on the path, like <SDL.h>).
function(marimo_forbid_headers)
  cmake_parse_arguments(ARG "" "SET;ROOT;BARE" "DIRS;FILES" ${ARGN})
  set(names ${ARG_FILES})
  foreach(dir ${ARG_DIRS})
    file(GLOB_RECURSE found RELATIVE ${ARG_ROOT} ${ARG_ROOT}/${dir}/*)
    list(APPEND names ${found})
  endforeach()
  if(ARG_BARE)
    file(GLOB_RECURSE found RELATIVE ${ARG_ROOT}/${ARG_BARE} ${ARG_ROOT}/${ARG_BARE}/*)
    list(APPEND names ${found})
  endif()
  foreach(name ${names})
    file(CONFIGURE OUTPUT ${MARIMO_FORBIDDEN_DIR}/${ARG_SET}/${name} CONTENT
      "#error \"<${name}> is a third-party header: only src/platform may include it; game code uses the engine's own types\"\n")
  endforeach()
endfunction()

# marimo_keep_to_own_headers(<target> [ALLOW <set>...])
# Gives <target> the stand-ins of every set except those allowed.
function(marimo_keep_to_own_headers target)
  cmake_parse_arguments(ARG "" "" "ALLOW" ${ARGN})
  foreach(set ${MARIMO_FORBIDDEN_SETS})
    if(NOT set IN_LIST ARG_ALLOW)
      target_include_directories(${target} BEFORE PRIVATE ${MARIMO_FORBIDDEN_DIR}/${set})
    endif()
  endforeach()
endfunction()

function(marimo_find_include_root var header)
  find_path(${var} ${header} REQUIRED)
  set(${var} ${${var}} PARENT_SCOPE)
endfunction()

marimo_find_include_root(MARIMO_SDL_ROOT SDL2/SDL.h)
marimo_find_include_root(MARIMO_BOX2D_ROOT box2d/box2d.h)
marimo_find_include_root(MARIMO_AL_ROOT AL/al.h)
marimo_find_include_root(MARIMO_VORBIS_ROOT vorbis/vorbisfile.h)
marimo_find_include_root(MARIMO_CURL_ROOT curl/curl.h)
marimo_find_include_root(MARIMO_OPENSSL_ROOT openssl/evp.h)
marimo_find_include_root(MARIMO_JSON_ROOT nlohmann/json.hpp)
marimo_find_include_root(MARIMO_TWEENY_ROOT tweeny/tweeny.h)
marimo_find_include_root(MARIMO_FMT_ROOT fmt/format.h)
marimo_find_include_root(MARIMO_SQLITE_ROOT sqlite3.h)
marimo_find_include_root(MARIMO_CLI11_ROOT CLI/CLI.hpp)
marimo_find_include_root(MARIMO_PNG_ROOT png.h)

marimo_forbid_headers(SET engine ROOT ${MARIMO_SDL_ROOT} DIRS SDL2 BARE SDL2)
marimo_forbid_headers(SET engine ROOT ${MARIMO_BOX2D_ROOT} DIRS box2d)
# Recast and Detour are built from third_party/: their headers by bare name (as platform includes
# them) and under recastnavigation/ (where a system install puts them).
foreach(part Recast Detour DetourCrowd)
  set(root ${CMAKE_SOURCE_DIR}/third_party/recastnavigation/${part}/Include)
  file(GLOB found RELATIVE ${root} ${root}/*.h)
  list(TRANSFORM found PREPEND recastnavigation/ OUTPUT_VARIABLE prefixed)
  marimo_forbid_headers(SET engine ROOT ${root} FILES ${found} ${prefixed})
endforeach()
marimo_forbid_headers(SET engine ROOT ${MARIMO_AL_ROOT} DIRS AL)
marimo_forbid_headers(SET engine ROOT ${MARIMO_VORBIS_ROOT} DIRS vorbis ogg)
marimo_forbid_headers(SET engine ROOT ${MARIMO_CURL_ROOT} DIRS curl)
marimo_forbid_headers(SET engine ROOT ${MARIMO_OPENSSL_ROOT} DIRS openssl)
marimo_forbid_headers(SET engine ROOT ${MARIMO_JSON_ROOT} DIRS nlohmann)
marimo_forbid_headers(SET engine ROOT ${MARIMO_TWEENY_ROOT} DIRS tweeny)
marimo_forbid_headers(SET engine ROOT ${MARIMO_FMT_ROOT} DIRS fmt)
marimo_forbid_headers(SET engine ROOT ${MARIMO_SQLITE_ROOT} FILES sqlite3.h sqlite3ext.h)
marimo_forbid_headers(SET engine ROOT ${MARIMO_PNG_ROOT} FILES png.h pngconf.h pnglibconf.h DIRS libpng16)
# Command-line options are read in app/ (and platform), nowhere else.
marimo_forbid_headers(SET cli ROOT ${MARIMO_CLI11_ROOT} DIRS CLI)
set(MARIMO_FORBIDDEN_SETS engine cli)
