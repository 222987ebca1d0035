# zsh completion: the rendered script parsed by zsh, and the script driven
# in real interactive zsh sessions, sourced and loaded from fpath.
find_program(VO_ZSH zsh)
if(NOT VO_ZSH)
  message(STATUS "zsh not found: the zsh completion tests are not registered")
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
  set_tests_properties(zsh_processes_per_tab PROPERTIES TIMEOUT 60)
else()
  message(STATUS "strace not found: zsh_processes_per_tab is not registered")
endif()
