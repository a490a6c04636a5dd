# The timelines plot of two real runs: an autoplay's --report files go in, a PNG comes out; a
# file that is not a report is refused with one line naming it.
#   -DEXE=<game> -DTOOL=<tools/plot-timelines> -DWORK=<dir>
cmake_minimum_required(VERSION 3.22)

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
macro(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
endmacro()

foreach(seed 1 2)
  run(${EXE} --headless --autoplay --seed ${seed} --seconds 90 --report ${WORK}/run${seed}.json)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "autoplay ${seed}: exit ${code}\n${err}")
  endif()
endforeach()
run(${TOOL} ${WORK}/plot.png ${WORK}/run1.json ${WORK}/run2.json)
if(NOT code EQUAL 0 OR NOT EXISTS ${WORK}/plot.png)
  message(FATAL_ERROR "plot-timelines: exit ${code}\n--- stdout:\n${out}\n--- stderr:\n${err}")
endif()
file(SIZE ${WORK}/plot.png size)
file(READ ${WORK}/plot.png magic LIMIT 8 HEX)
if(size LESS 40000 OR NOT magic STREQUAL "89504e470d0a1a0a")
  message(FATAL_ERROR "plot-timelines wrote ${size} bytes that do not look like a drawn PNG")
endif()

file(WRITE ${WORK}/summary-only.json "{\"summary\": {\"seed\": 1}}")
run(${TOOL} ${WORK}/refused.png ${WORK}/summary-only.json)
if(code EQUAL 0 OR NOT err MATCHES "summary-only.json is not an autoplay report" OR EXISTS ${WORK}/refused.png)
  message(FATAL_ERROR "a file that is no report must be refused by name: exit ${code}\n${err}")
endif()
