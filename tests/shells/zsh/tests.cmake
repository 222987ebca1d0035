# zsh completion: the rendered script parsed by zsh, and the script driven
# in real interactive zsh sessions, sourced and loaded from fpath.
find_program(VO_ZSH zsh)
if(NOT VO_ZSH)
  vo_missing_test_tool("zsh: the zsh completion tests")
  return()
endif()

add_test(NAME zsh_syntax
  COMMAND sh ${VO_SHELL_TESTS}/zsh/check_syntax.sh ${VO_TEST_BINARY})

foreach(mode sourced fpath)
  add_test(NAME zsh_completion_${mode}
    COMMAND ${VO_ZSH} -f ${VO_SHELL_TESTS}/zsh/run_completion.zsh ${mode} ${VO_TEST_BINARY} ${VO_FAKE_DIR})
  set_tests_properties(zsh_completion_${mode} PROPERTIES TIMEOUT 120)
endforeach()

# A few cases with real keystrokes, read back from a tmux screen.
find_program(VO_TMUX tmux)
if(VO_TMUX)
  add_test(NAME zsh_keystrokes
    COMMAND ${VO_ZSH} -f ${VO_SHELL_TESTS}/zsh/keystrokes.zsh ${VO_TEST_BINARY} ${VO_FAKE_DIR})
  set_tests_properties(zsh_keystrokes PROPERTIES TIMEOUT 60)
else()
  message(STATUS "tmux not found: zsh_keystrokes is not registered")
endif()

# One TAB press starts exactly one process, the program. Needs strace.
find_program(VO_STRACE strace)
if(VO_STRACE)
  add_test(NAME zsh_processes_per_tab
    COMMAND ${VO_ZSH} -f ${VO_SHELL_TESTS}/zsh/count_processes.zsh ${VO_TEST_BINARY})
  set_tests_properties(zsh_processes_per_tab PROPERTIES TIMEOUT 300)
else()
  vo_missing_test_tool("strace: the zsh process-count test (zsh_processes_per_tab)")
endif()

if(VO_NIMBUS_BINARY)
  add_test(NAME zsh_nimbus
    COMMAND ${VO_ZSH} -f ${VO_SHELL_TESTS}/zsh/nimbus.zsh ${VO_NIMBUS_BINARY} ${VO_NIMBUS_DATA})
  set_tests_properties(zsh_nimbus PROPERTIES LABELS "shell;zsh" TIMEOUT 120)
  find_program(VO_TMUX NAMES tmux)
  if(VO_TMUX)
    add_test(NAME zsh_nimbus_keys
      COMMAND bash ${VO_SHELL_TESTS}/nimbus_keys.sh zsh ${VO_NIMBUS_BINARY} ${VO_NIMBUS_DATA})
    set_tests_properties(zsh_nimbus_keys PROPERTIES LABELS "shell;zsh" TIMEOUT 120)
  endif()
endif()
