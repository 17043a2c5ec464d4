# cmake -DTOOL=path -DARGS=list -DOUTPUT=file -P TarnwickRunToFile.cmake:
# runs TOOL with ARGS and puts its standard output into OUTPUT, which is
# replaced only when the tool succeeds; its standard error is shown.
execute_process(COMMAND ${TOOL} ${ARGS}
  OUTPUT_FILE ${OUTPUT}.part
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${OUTPUT}.part)
  message(FATAL_ERROR "${TOOL} failed (${status})")
endif()
file(RENAME ${OUTPUT}.part ${OUTPUT})
