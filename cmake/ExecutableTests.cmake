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
marimo_include_probe(GameIncludesPng marimo_game fail "#include <png.h>")
marimo_include_probe(GameIncludesCli marimo_game fail "#include <CLI/CLI.hpp>")
# Detour is built from third_party/; a system install would put it under recastnavigation/.
marimo_include_probe(GameIncludesDetour marimo_game fail "#include <DetourCrowd.h>")
marimo_include_probe(GameIncludesDetourByFolder marimo_game fail "#include <recastnavigation/DetourNavMesh.h>")
marimo_include_probe(GameIncludesEngineInternal marimo_game fail "#include \"platform/physics/internal/ColliderGeometry.h\"")
marimo_include_probe(ToolkitIncludesCurl marimo_toolkit fail "#include <curl/curl.h>")
marimo_include_probe(AppIncludesBox2d marimo-squad fail "#include <box2d/box2d.h>")
# The game folders include downward only: the order is written once, in the script.
add_test(NAME Layering.GameFoldersIncludeOnlyBelow
  COMMAND ${CMAKE_COMMAND} -DSRC=${CMAKE_SOURCE_DIR}/src -P ${CMAKE_SOURCE_DIR}/cmake/tests/GameLayers.cmake)
# The same path takes our own headers, GLM and the standard library; the app takes CLI11.
marimo_include_probe(GameIncludesOwnHeaders marimo_game pass
  "#include <vector>\n#include <glm/glm.hpp>\n#include \"platform/core/World.h\"\n#include \"platform/physics/Rigidbody2D.h\"\n#include \"combat/Actor.h\"")
marimo_include_probe(AppIncludesCli marimo-squad pass "#include <CLI/CLI.hpp>")

# The executable as a user meets it. Arguments and lists are '|'-separated.
set(MARIMO_TEST_OUT ${CMAKE_BINARY_DIR}/test-out)
file(MAKE_DIRECTORY ${MARIMO_TEST_OUT})
function(marimo_game_test name)
  cmake_parse_arguments(ARG "" "EXE" "" ${ARGN})
  if(NOT ARG_EXE)
    set(ARG_EXE $<TARGET_FILE:marimo-squad>)
  endif()
  set(defines)
  foreach(arg ${ARG_UNPARSED_ARGUMENTS})
    list(APPEND defines "-D${arg}")
  endforeach()
  add_test(NAME App.${name} COMMAND ${CMAKE_COMMAND} -DEXE=${ARG_EXE} ${defines}
    -P ${CMAKE_SOURCE_DIR}/cmake/tests/RunGame.cmake)
  # Headless and quiet unless a test says otherwise.
  set_tests_properties(App.${name} PROPERTIES ENVIRONMENT "${MARIMO_TEST_ENVIRONMENT}")
endfunction()

marimo_game_test(HelpGoesToStdout ARGS=--help EXPECT_CODE=0
  "EXPECT_STDOUT=Usage: marimo-squad.*--frames N.*--screenshot FILE.*--assets DIR" STDERR_LINES=0)
marimo_game_test(FramesRefusesAnEmptyValue "ARGS=--headless|--frames|<empty>" EXPECT_CODE=2
  "EXPECT_STDERR=^marimo-squad: --frames: needs a whole number of frames, got ''" STDERR_LINES=1)
marimo_game_test(FramesRefusesOverflow "ARGS=--headless|--frames|99999999999999999999" EXPECT_CODE=2
  "EXPECT_STDERR=^marimo-squad: --frames: '99999999999999999999' is more frames than can be counted" STDERR_LINES=1)
marimo_game_test(FramesRefusesANegativeCount "ARGS=--headless|--frames|-1" EXPECT_CODE=2
  "EXPECT_STDERR=^marimo-squad: --frames: needs a whole number" STDERR_LINES=1)
marimo_game_test(BotRefusesAnUnknownName "ARGS=--autoplay|--bot|lazy" EXPECT_CODE=2
  "EXPECT_STDERR=^marimo-squad: --bot: is fair, passive or monkey, got 'lazy'" STDERR_LINES=1)
marimo_game_test(SecondsRefusesZeroAndText "ARGS=--autoplay|--seconds|0" EXPECT_CODE=2
  "EXPECT_STDERR=^marimo-squad: --seconds: needs a number of seconds above 0, got '0'" STDERR_LINES=1)
marimo_game_test(AutoplayPrintsOneSummary "ARGS=--autoplay|--seed|3|--seconds|5|--bot|passive" EXPECT_CODE=0
  "EXPECT_STDOUT=^[{]\"seed\": 3, \"bot\": \"passive\", \"result\": \"timeout\"")
# scripts/play without a display: a line per game minute while the bot plays.
marimo_game_test(AutoplayTellsEachGameMinute "ARGS=--autoplay|--seed|1|--seconds|61" "SET_ENV=MARIMO_AUTOPLAY_PROGRESS=1"
  EXPECT_CODE=0 "EXPECT_STDERR=^play: 1:00  level [0-9]+  squad [0-9]+  score [0-9]+\n$" STDERR_LINES=1)
marimo_game_test(UnknownOptionIsAUsageError "ARGS=--headless|--bogus" EXPECT_CODE=2
  "EXPECT_STDERR=^marimo-squad: .*--bogus" STDERR_LINES=1)
marimo_game_test(MissingAssetFolderNamesIt "ARGS=--headless|--frames|1|--assets|${MARIMO_TEST_OUT}/no-such-assets"
  EXPECT_CODE=2 "EXPECT_STDERR=^marimo-squad: asset folder '${MARIMO_TEST_OUT}/no-such-assets' does not exist"
  STDERR_LINES=1)
# A folder that holds only fonts/ lacks the first file of the list.
marimo_game_test(IncompleteAssetFolderNamesTheFirstMissingFile "ARGS=--headless|--frames|1"
  "SET_ENV=MARIMO_ASSETS=${CMAKE_SOURCE_DIR}/assets/fonts" EXPECT_CODE=2
  "EXPECT_STDERR=^marimo-squad: asset folder '${CMAKE_SOURCE_DIR}/assets/fonts' is incomplete: data/[a-z_]+[.]json is missing"
  STDERR_LINES=1)
# --assets wins over MARIMO_ASSETS.
marimo_game_test(AssetsOptionWinsOverTheEnvironment
  "ARGS=--headless|--frames|1|--assets|${CMAKE_BINARY_DIR}/assets" "SET_ENV=MARIMO_ASSETS=${MARIMO_TEST_OUT}/no-such-assets"
  EXPECT_CODE=0 "EXPECT_STDOUT=\"frames\": 1,")
# No MARIMO_ASSETS: the build tree's copy beside the executable.
marimo_game_test(FindsTheBuildTreesAssets "ARGS=--headless|--frames|1" UNSET_ENV=MARIMO_ASSETS EXPECT_CODE=0
  "EXPECT_STDOUT=\"frames\": 1,")
marimo_game_test(FirstFrameScreenshotIsDrawn "ARGS=--headless|--scene|Title|--frames|0|--screenshot|${MARIMO_TEST_OUT}/first-frame.png"
  EXPECT_CODE=0 "EXPECT_STDOUT=\"frames\": 1," FILE=${MARIMO_TEST_OUT}/first-frame.png MIN_FILE_SIZE=50000)
# The art showcase is a program of its own; it still draws its scene.
marimo_game_test(ShowcaseDrawsItsScene EXE=$<TARGET_FILE:marimo-showcase>
  "ARGS=--headless|--frames|2|--screenshot|${MARIMO_TEST_OUT}/showcase.png" EXPECT_CODE=0
  "EXPECT_STDOUT=\"frames\": 2," FILE=${MARIMO_TEST_OUT}/showcase.png MIN_FILE_SIZE=50000)
# A screenshot into a folder that is not there: one line naming the file and what to do.
marimo_game_test(ScreenshotIntoAMissingFolderSaysWhatToDo
  "ARGS=--headless|--frames|1|--screenshot|${MARIMO_TEST_OUT}/no-such-folder/shot.png" EXPECT_CODE=1
  "EXPECT_STDERR=^marimo-squad: cannot write the screenshot '${MARIMO_TEST_OUT}/no-such-folder/shot.png': the folder '${MARIMO_TEST_OUT}/no-such-folder' does not exist. create it or choose another path"
  STDERR_LINES=1)
# A display is named but nothing answers there: no invisible window, a headless run.
marimo_game_test(DeadDisplayRunsHeadless "ARGS=--frames|2" "SET_ENV=DISPLAY=:7391"
  "UNSET_ENV=SDL_VIDEODRIVER|WAYLAND_DISPLAY|MARIMO_HEADLESS" EXPECT_CODE=0
  "EXPECT_STDOUT=\"headless\": true" "EXPECT_STDERR=cannot open the display DISPLAY=:7391.*running headless")
# The modes' option checks: each conflict is one line and exit 2, before anything runs.
marimo_game_test(RecordNeedsAnAutoplay "ARGS=--headless|--record|${MARIMO_TEST_OUT}/never.mrpl" EXPECT_CODE=2
  "EXPECT_STDERR=^marimo-squad: --record records an --autoplay run\n$" STDERR_LINES=1)
marimo_game_test(ReplayDoesNotRecord
  "ARGS=--headless|--replay|${CMAKE_SOURCE_DIR}/README.md|--record|${MARIMO_TEST_OUT}/never.mrpl" EXPECT_CODE=2
  "EXPECT_STDERR=^marimo-squad: --record records an --autoplay run\n$" STDERR_LINES=1)
marimo_game_test(UnknownSceneIsNamed "ARGS=--headless|--scene|Nowhere" EXPECT_CODE=2
  "EXPECT_STDERR=^marimo-squad: --scene: no scene named 'Nowhere'\n$" STDERR_LINES=1)
# MARIMO_HEADLESS=1 is --headless: no window is tried, even where a display is named.
marimo_game_test(HeadlessFromTheEnvironment "ARGS=--frames|2" "SET_ENV=DISPLAY=:7391|MARIMO_HEADLESS=1"
  "UNSET_ENV=SDL_VIDEODRIVER|WAYLAND_DISPLAY" EXPECT_CODE=0 "EXPECT_STDOUT=\"headless\": true"
  "REJECT_STDERR=display|running headless")
# An autoplay keeps its data where MARIMO_DATA_DIR says (else in a folder of its own, removed after).
marimo_game_test(AutoplayKeepsItsDataInTheNamedFolder "ARGS=--autoplay|--seed|2|--seconds|2|--bot|passive"
  "SET_ENV=MARIMO_DATA_DIR=${MARIMO_TEST_OUT}/autoplay-data" EXPECT_CODE=0
  FILE=${MARIMO_TEST_OUT}/autoplay-data/settings.json MIN_FILE_SIZE=1)
# Installed into a prefix, the game finds its assets there and nowhere else.
set(MARIMO_TEST_PREFIX ${MARIMO_TEST_OUT}/prefix)
marimo_game_test(InstalledGameRunsFromItsPrefix EXE=${MARIMO_TEST_PREFIX}/bin/marimo-squad
  INSTALL_FROM=${CMAKE_BINARY_DIR} INSTALL_PREFIX=${MARIMO_TEST_PREFIX} UNSET_ENV=MARIMO_ASSETS
  "ARGS=--headless|--frames|30|--screenshot|${MARIMO_TEST_OUT}/installed.png" EXPECT_CODE=0
  "EXPECT_STDOUT=\"frames\": 30," FILE=${MARIMO_TEST_OUT}/installed.png MIN_FILE_SIZE=50000)

# Every data file of the game's catalog (src/content/DataCatalog.cpp, an entry a line), broken in
# the usual ways (cmake/tests/BreakData.cmake): the game must exit 2 with one line naming the file
# and the place. One test per file, so they run in parallel; a file the game does not read at
# start is reported as skipped. A shipped data file missing from the catalog stops the configure.
set(MARIMO_DATA_CATALOG ${CMAKE_SOURCE_DIR}/src/content/DataCatalog.cpp)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${MARIMO_DATA_CATALOG})
file(STRINGS ${MARIMO_DATA_CATALOG} MARIMO_DATA_FILES REGEX "^ *\\{\"[^\"]+\\.json\",")
list(TRANSFORM MARIMO_DATA_FILES REPLACE "^ *\\{\"([^\"]+\\.json)\",.*$" "\\1")
file(GLOB MARIMO_SHIPPED_DATA CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/assets/data ${CMAKE_SOURCE_DIR}/assets/data/*.json)
foreach(data ${MARIMO_SHIPPED_DATA})
  if(NOT data IN_LIST MARIMO_DATA_FILES)
    message(FATAL_ERROR "assets/data/${data} is not in the data catalog (${MARIMO_DATA_CATALOG})")
  endif()
endforeach()
foreach(data ${MARIMO_DATA_FILES})
  add_test(NAME App.BrokenData.${data}
    COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:marimo-squad> -DASSETS=${CMAKE_SOURCE_DIR}/assets -DFILE=${data}
            -DWORK=${MARIMO_TEST_OUT}/broken-data/${data} -P ${CMAKE_SOURCE_DIR}/cmake/tests/BreakData.cmake)
  set_tests_properties(App.BrokenData.${data} PROPERTIES
    ENVIRONMENT "${MARIMO_TEST_ENVIRONMENT};MARIMO_DATA_DIR=${MARIMO_TEST_OUT}/broken-data/${data}.data"
    SKIP_REGULAR_EXPRESSION "skipped: the game does not read")
endforeach()

# Replays: the bot's runs on the CI seeds recorded, replayed, their summaries compared byte for
# byte (cmake/tests/ReplayRoundTrip.cmake); a file that is no recording exits 2 naming it.
foreach(run fair|1|120 fair|2|120 passive|1|120 monkey|3|60)
  string(REPLACE "|" ";" run "${run}")
  list(GET run 0 bot)
  list(GET run 1 seed)
  list(GET run 2 seconds)
  add_test(NAME App.ReplayMatchesRecordedRun.${bot}${seed}
    COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:marimo-squad> -DWORK=${MARIMO_TEST_OUT}/replay-${bot}${seed}
            -DSEED=${seed} -DBOT=${bot} -DSECONDS=${seconds} -P ${CMAKE_SOURCE_DIR}/cmake/tests/ReplayRoundTrip.cmake)
  set_tests_properties(App.ReplayMatchesRecordedRun.${bot}${seed} PROPERTIES ENVIRONMENT "${MARIMO_TEST_ENVIRONMENT}")
endforeach()
marimo_game_test(ReplayRefusesANonRecording "ARGS=--headless|--replay|${CMAKE_SOURCE_DIR}/README.md" EXPECT_CODE=2
  "EXPECT_STDERR=^marimo-squad: '.*README.md': not a recording" STDERR_LINES=1)
marimo_game_test(ReplayRefusesAMissingFile "ARGS=--headless|--replay|${MARIMO_TEST_OUT}/no-such.mrpl" EXPECT_CODE=2
  "EXPECT_STDERR=^marimo-squad: cannot read the recording" STDERR_LINES=1)
marimo_game_test(ReplayIsNoAutoplay "ARGS=--replay|${MARIMO_TEST_OUT}/no-such.mrpl|--autoplay" EXPECT_CODE=2
  "EXPECT_STDERR=^marimo-squad: --replay plays a recording: use it without --autoplay" STDERR_LINES=1)
add_test(NAME App.ReplayReportExtractsTheRecording
  COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:marimo-squad> -DTOOL=${CMAKE_SOURCE_DIR}/tools/replay-report
          -DWORK=${MARIMO_TEST_OUT}/replay-report -P ${CMAKE_SOURCE_DIR}/cmake/tests/ReplayReport.cmake)
set_tests_properties(App.ReplayReportExtractsTheRecording PROPERTIES ENVIRONMENT "${MARIMO_TEST_ENVIRONMENT}")

# tools/plot-timelines draws two runs' timelines and refuses a file that is no report.
add_test(NAME Tools.PlotTimelinesDrawsRuns
  COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:marimo-squad> -DTOOL=${CMAKE_SOURCE_DIR}/tools/plot-timelines
          -DWORK=${MARIMO_TEST_OUT}/plot-timelines -P ${CMAKE_SOURCE_DIR}/cmake/tests/PlotTimelines.cmake)
set_tests_properties(Tools.PlotTimelinesDrawsRuns PROPERTIES ENVIRONMENT "${MARIMO_TEST_ENVIRONMENT}")
