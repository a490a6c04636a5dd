# Records an autoplay run, replays the recording and compares the two summaries byte for byte,
# all but the machine's "timing" object.
#   -DEXE=<game> -DWORK=<dir> -DSEED=<s> -DBOT=<fair|passive|monkey> -DSECONDS=<n>
cmake_minimum_required(VERSION 3.22)

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(recording ${WORK}/run.mrpl)

macro(run_game out)
  execute_process(COMMAND ${EXE} ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE ${out} ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${EXE} ${ARGN} exited ${code}\n--- stderr:\n${err}")
  endif()
  # The timing object is the last member, written as ', "timing": {..{..}..}}'.
  string(REGEX REPLACE ", \"timing\": {[^}]*}[^}]*}" "" ${out} "${${out}}")
  string(STRIP "${${out}}" ${out})
endmacro()

run_game(recorded --headless --autoplay --seed ${SEED} --bot ${BOT} --seconds ${SECONDS} --record ${recording})
if(NOT EXISTS ${recording})
  message(FATAL_ERROR "--record wrote no file")
endif()
run_game(replayed --headless --replay ${recording})
if(NOT recorded STREQUAL replayed)
  message(FATAL_ERROR "the replay's summary differs from the run's\n--- recorded:\n${recorded}\n--- replayed:\n${replayed}")
endif()
file(SIZE ${recording} bytes)
message(STATUS "same summary; the recording holds ${bytes} bytes")
