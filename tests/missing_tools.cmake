# Tests left out for want of a tool are said once, and only when the tests
# are built: configuring stays quiet, so that building `vo` alone says nothing
# about test tools. Each use of vo_missing_test_tool adds a line; the build of
# the default target prints them together whenever the list changes.
function(vo_missing_test_tool text)
  set_property(GLOBAL APPEND PROPERTY VO_MISSING_TEST_TOOLS "${text}")
endfunction()

function(vo_report_missing_test_tools)
  get_property(missing GLOBAL PROPERTY VO_MISSING_TEST_TOOLS)
  set(note ${CMAKE_BINARY_DIR}/missing-test-tools.txt)
  if(NOT missing)
    file(REMOVE ${note})
    return()
  endif()
  list(JOIN missing "\n  " lines)
  # Rewritten only when its text changes, so the note is printed once.
  file(CONFIGURE OUTPUT ${note} CONTENT "Not built or not registered, for want of a tool:\n  ${lines}\n")
  set(stamp ${CMAKE_BINARY_DIR}/missing-test-tools.stamp)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -E cat ${note}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${note}
    VERBATIM)
  add_custom_target(vo_missing_test_tools ALL DEPENDS ${stamp})
endfunction()
