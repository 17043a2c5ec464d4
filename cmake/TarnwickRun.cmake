# cmake [-DLAUNCHER=list] -DTOOL=path -DARGS=list [-DOUTPUT=file] [-DEXPECTED=file] -P TarnwickRun.cmake
# cmake [-DLAUNCHER=list] -DTOOL=path -DARG0=word -DARG1=word ... -DARGC=n ... -P TarnwickRun.cmake
#
# Runs one Tarnwick tool for a build step, quietly: what the tool prints
# ("OK", the names it wrote, progress lines) is shown only when the step
# fails, so a build of hundreds of files shows only what went wrong. Works
# the same on every system, since CMake runs it. LAUNCHER, when given, is a
# command the tool runs through (an emulator: qemu-aarch64-static, wine).
#
# | given    | standard output of the tool                                   |
# |----------|---------------------------------------------------------------|
# | OUTPUT   | goes into OUTPUT, replaced only when the tool succeeds        |
# | EXPECTED | compared with the file EXPECTED; a difference fails the step  |
# | neither  | kept, and shown only when the tool fails                      |
if(DEFINED ARGC)
  set(ARGS "")
  if(ARGC GREATER 0)
    math(EXPR last "${ARGC} - 1")
    foreach(i RANGE ${last})
      list(APPEND ARGS "${ARG${i}}")
    endforeach()
  endif()
endif()

if(DEFINED OUTPUT AND NOT OUTPUT STREQUAL "")
  execute_process(COMMAND ${LAUNCHER} ${TOOL} ${ARGS}
    OUTPUT_FILE ${OUTPUT}.part
    ERROR_VARIABLE errors
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    file(REMOVE ${OUTPUT}.part)
    message(FATAL_ERROR "${TOOL} failed (${status}):\n${errors}")
  endif()
  file(RENAME ${OUTPUT}.part ${OUTPUT})
  return()
endif()

execute_process(COMMAND ${LAUNCHER} ${TOOL} ${ARGS}
  OUTPUT_VARIABLE printed
  ERROR_VARIABLE errors
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${TOOL} failed (${status}):\n${printed}${errors}")
endif()
if(DEFINED EXPECTED AND NOT EXPECTED STREQUAL "")
  file(READ ${EXPECTED} expected)
  if(NOT printed STREQUAL expected)
    message(FATAL_ERROR "${TOOL} printed:\n${printed}\nexpected (${EXPECTED}):\n${expected}")
  endif()
endif()
