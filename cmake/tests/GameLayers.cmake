# The game folders stand on each other in one order: a folder includes its own tier and those
# below, never one above. Each tier is a list of folders under src/ that may include each other
# freely (a "|" separates folders of one tier). A new game folder must be given its tier here.
#   -DSRC=<the src folder>
# Fails naming every include that runs back up, file and line.
cmake_minimum_required(VERSION 3.22)

set(tiers
  "platform"
  "toolkit|presentation"
  "audio"
  "combat"
  "squad"
  "economy"
  "enemies"
  "upgrades"
  "flow"
  "recording"
  "content"
  "autoplay"
  "replay"
  "boot")

set(index 0)
foreach(tier ${tiers})
  string(REPLACE "|" ";" folders "${tier}")
  foreach(folder ${folders})
    set(tier_of_${folder} ${index})
  endforeach()
  math(EXPR index "${index} + 1")
endforeach()

file(GLOB folders RELATIVE ${SRC} ${SRC}/*)
set(problems)
foreach(folder ${folders})
  if(NOT IS_DIRECTORY ${SRC}/${folder})
    continue()
  endif()
  if(NOT DEFINED tier_of_${folder})
    list(APPEND problems "src/${folder}/ has no tier in cmake/tests/GameLayers.cmake")
    continue()
  endif()
  file(GLOB_RECURSE files RELATIVE ${SRC} ${SRC}/${folder}/*.h ${SRC}/${folder}/*.cpp)
  foreach(file ${files})
    file(STRINGS ${SRC}/${file} lines REGEX "^#include \"[a-z]+/")
    foreach(line ${lines})
      string(REGEX REPLACE "^#include \"([a-z]+)/.*$" "\\1" target "${line}")
      if(DEFINED tier_of_${target} AND tier_of_${target} GREATER tier_of_${folder})
        list(APPEND problems "src/${file}: ${line} runs back up (${folder} stands below ${target})")
      endif()
    endforeach()
  endforeach()
endforeach()

if(problems)
  list(JOIN problems "\n" text)
  message(FATAL_ERROR "${text}")
endif()
