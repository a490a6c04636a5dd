# Builds one probe target of the build tree and checks the outcome.
#   -DBUILD_DIR=<build tree> -DTARGET=<probe> -DEXPECT=fail|pass [-DMESSAGE=<text the failure shows>]
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET}
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(EXPECT STREQUAL "pass")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${TARGET} should build but does not:\n${out}")
  endif()
else()
  if(result EQUAL 0)
    message(FATAL_ERROR "${TARGET} builds, but its include should have been refused")
  endif()
  string(FIND "${out}" "${MESSAGE}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${TARGET} fails, but not with \"${MESSAGE}\":\n${out}")
  endif()
endif()
