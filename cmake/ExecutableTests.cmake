# Tests of the build and of the executable as a user meets it (CTest, outside marimo_tests).

# Layering: a file compiled with a layer's include path and definitions that includes a
# third-party header must not build. Each probe is one generated file, built on demand by its
# test, never by the ordinary build.
function(marimo_include_probe name layer expect code)
  set(source ${CMAKE_BINARY_DIR}/probes/${name}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "${code}\nint ${name}Probe() { return 0; }\n")
  add_library(${name} OBJECT EXCLUDE_FROM_ALL ${source})
  target_include_directories(${name} PRIVATE $<TARGET_PROPERTY:${layer},INCLUDE_DIRECTORIES>)
  target_compile_definitions(${name} PRIVATE $<TARGET_PROPERTY:${layer},COMPILE_DEFINITIONS>)
  add_test(NAME Layering.${name}
    COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DTARGET=${name} -DEXPECT=${expect}
            "-DMESSAGE=is a third-party header" -P ${CMAKE_SOURCE_DIR}/cmake/tests/BuildProbe.cmake)
  # Probes build in this build tree; one at a time.
  set_tests_properties(Layering.${name} PROPERTIES RESOURCE_LOCK build_tree)
endfunction()

marimo_include_probe(GameIncludesBox2d marimo_game fail "#include <box2d/box2d.h>")
marimo_include_probe(GameIncludesJson marimo_game fail "#include <nlohmann/json.hpp>")
marimo_include_probe(GameIncludesSdl marimo_game fail "#include <SDL.h>")
marimo_include_probe(GameIncludesSdlByFolder marimo_game fail "#include <SDL2/SDL.h>")
marimo_include_probe(GameIncludesOpenAl marimo_game fail "#include <AL/al.h>")
marimo_include_probe(GameIncludesFmt marimo_game fail "#include <fmt/format.h>")
marimo_include_probe(GameIncludesCli marimo_game fail "#include <CLI/CLI.hpp>")
marimo_include_probe(GameIncludesEngineInternal marimo_game fail "#include \"platform/physics/internal/ColliderGeometry.h\"")
marimo_include_probe(ToolkitIncludesCurl marimo_toolkit fail "#include <curl/curl.h>")
marimo_include_probe(AppIncludesBox2d marimo-squad fail "#include <box2d/box2d.h>")
# The same path takes our own headers, GLM and the standard library; the app takes CLI11.
marimo_include_probe(GameIncludesOwnHeaders marimo_game pass
  "#include <vector>\n#include <glm/glm.hpp>\n#include \"platform/core/World.h\"\n#include \"platform/physics/Rigidbody2D.h\"\n#include \"combat/Actor.h\"")
marimo_include_probe(AppIncludesCli marimo-squad pass "#include <CLI/CLI.hpp>")
