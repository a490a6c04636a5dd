# libFuzzer targets: one executable fuzz_<name> per fuzz/<name>.cpp. Only with -DMARIMO_FUZZ=ON
# and clang (the `fuzz` preset: clang 19, the first of Debian's to take everything the game's C++20
# uses, such as structured bindings in lambda captures); the ordinary build never includes this
# file.
#
# The engine and game libraries are compiled with coverage for the fuzzer and with ASan and
# UBSan, so a finding is any sanitizer report as well as a crash. scripts/fuzz runs the targets.

if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "MARIMO_FUZZ needs clang (cmake --preset fuzz)")
endif()

set(MARIMO_FUZZ_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g)
foreach(lib marimo_platform marimo_toolkit marimo_game)
  target_compile_options(${lib} PRIVATE -fsanitize=fuzzer-no-link ${MARIMO_FUZZ_FLAGS})
  target_link_options(${lib} INTERFACE -fsanitize=address,undefined)
endforeach()

file(GLOB MARIMO_FUZZ_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*.cpp)
set(MARIMO_FUZZ_TARGETS)
foreach(src ${MARIMO_FUZZ_SOURCES})
  get_filename_component(name ${src} NAME_WE)
  add_executable(fuzz_${name} ${src})
  target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer ${MARIMO_FUZZ_FLAGS})
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_compile_definitions(fuzz_${name} PRIVATE MARIMO_FUZZ_ASSETS="${CMAKE_SOURCE_DIR}/assets")
  target_link_libraries(fuzz_${name} PRIVATE marimo_game)
  list(APPEND MARIMO_FUZZ_TARGETS fuzz_${name})
endforeach()
add_custom_target(fuzz_all DEPENDS ${MARIMO_FUZZ_TARGETS})
