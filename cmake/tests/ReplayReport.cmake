# A crash report's recording comes back out whole: an autoplay recording is put into a report
# form as the reporter sends it (Base64 in the field "recording"), tools/replay-report takes it
# out, and the game replays it.
#   -DEXE=<game> -DTOOL=<tools/replay-report> -DWORK=<dir>
cmake_minimum_required(VERSION 3.22)

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
macro(check what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${what}: exit ${code}\n--- stdout:\n${out}\n--- stderr:\n${err}")
  endif()
endmacro()

check("recording" ${EXE} --headless --autoplay --seed 4 --seconds 20 --bot passive --record ${WORK}/run.mrpl)
# (The snippet goes through a file: a CMake argument cannot hold a semicolon.)
file(WRITE ${WORK}/make-report.py [=[
import base64, sys, urllib.parse
data = open(sys.argv[1], "rb").read()
fields = {"logType": "Exception", "message": "boom", "recording": base64.b64encode(data).decode()}
open(sys.argv[2], "w").write(urllib.parse.urlencode(fields))
]=])
check("making the report" python3 ${WORK}/make-report.py ${WORK}/run.mrpl ${WORK}/report.txt)
check("extracting" ${TOOL} ${WORK}/report.txt ${WORK}/back.mrpl)
file(SHA256 ${WORK}/run.mrpl recorded)
file(SHA256 ${WORK}/back.mrpl extracted)
if(NOT recorded STREQUAL extracted)
  message(FATAL_ERROR "the extracted recording differs from the one put in")
endif()
check("replaying" ${EXE} --headless --replay ${WORK}/back.mrpl)

# A report without one says so and exits 1.
file(WRITE ${WORK}/bare.txt "logType=Exception&message=boom&recordingOmitted=too+big")
execute_process(COMMAND ${TOOL} ${WORK}/bare.txt RESULT_VARIABLE code ERROR_VARIABLE err)
if(NOT code EQUAL 1 OR NOT err MATCHES "carries no recording: too big")
  message(FATAL_ERROR "a report without a recording: exit ${code}, stderr: ${err}")
endif()
