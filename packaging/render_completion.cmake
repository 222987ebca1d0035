# Writes the completion script of one shell, as the freshly built program
# prints it, to OUTPUT.
#   cmake -DPROGRAM=<vo> -DSHELL=<shell> -DOUTPUT=<file> [-DEMULATOR=<list>] -P render_completion.cmake
execute_process(
  COMMAND ${EMULATOR} ${PROGRAM} completion ${SHELL}
  OUTPUT_FILE ${OUTPUT}.tmp
  ERROR_VARIABLE errors
  RESULT_VARIABLE status)
file(SIZE ${OUTPUT}.tmp size)
if(NOT status EQUAL 0 OR NOT errors STREQUAL "" OR size EQUAL 0)
  file(REMOVE ${OUTPUT}.tmp)
  message(FATAL_ERROR "${PROGRAM} completion ${SHELL} failed (status ${status}, ${size} bytes): ${errors}")
endif()
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
