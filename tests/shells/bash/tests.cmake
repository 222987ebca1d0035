# Bash completion tests: static checks of the rendered script, the script
# driven in bash 5 with bash-completion (the built program and the
# canned-answer fixture answering), and real key presses under tmux.
set(VO_BASH_TESTS ${VO_SHELL_TESTS}/bash)

add_test(NAME bash_static
  COMMAND bash ${VO_BASH_TESTS}/static.sh ${VO_TEST_BINARY})
add_test(NAME bash_real_tree
  COMMAND bash ${VO_BASH_TESTS}/real_tree.sh ${VO_TEST_BINARY})
foreach(case directives words layout widths active_help keystrokes)
  add_test(NAME bash_${case}
    COMMAND bash ${VO_BASH_TESTS}/${case}.sh ${VO_TEST_BINARY} ${VO_FAKE_DIR})
endforeach()

set_tests_properties(bash_static bash_real_tree bash_directives bash_words
  bash_layout bash_widths bash_active_help bash_keystrokes
  PROPERTIES LABELS "shell;bash" TIMEOUT 120)

foreach(case safety settings processes)
  add_test(NAME bash_${case}
    COMMAND bash ${VO_BASH_TESTS}/${case}.sh ${VO_TEST_BINARY} ${VO_FAKE_DIR})
  set_tests_properties(bash_${case} PROPERTIES LABELS "shell;bash" TIMEOUT 120)
endforeach()

if(VO_NIMBUS_BINARY)
  add_test(NAME bash_nimbus
    COMMAND bash ${VO_BASH_TESTS}/nimbus.sh ${VO_NIMBUS_BINARY} ${VO_NIMBUS_DATA})
  add_test(NAME bash_nimbus_keys
    COMMAND bash ${VO_SHELL_TESTS}/nimbus_keys.sh bash ${VO_NIMBUS_BINARY} ${VO_NIMBUS_DATA})
  set_tests_properties(bash_nimbus bash_nimbus_keys PROPERTIES LABELS "shell;bash" TIMEOUT 120)
endif()
