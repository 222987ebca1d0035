# Completion in real fish: the rendered script parsed without running it,
# completions asked for with complete -C, and keystrokes under tmux.
find_program(VO_FISH fish)
find_program(VO_TMUX tmux)
if(NOT VO_FISH)
  vo_missing_test_tool("fish: the fish completion tests")
  return()
endif()

add_test(NAME fish_static
  COMMAND bash ${VO_SHELL_TESTS}/fish/static.sh ${VO_TEST_BINARY})
add_test(NAME fish_complete
  COMMAND bash ${VO_SHELL_TESTS}/fish/clean_env.sh complete.fish ${VO_TEST_BINARY} ${VO_FAKE_DIR})
add_test(NAME fish_safety
  COMMAND bash ${VO_SHELL_TESTS}/fish/clean_env.sh safety.fish ${VO_TEST_BINARY} ${VO_FAKE_DIR})
# Again with qmark-noglob, the default of newer fish: "?" is then no
# wildcard in the script's own patterns either.
add_test(NAME fish_complete_qmark_noglob
  COMMAND bash ${VO_SHELL_TESTS}/fish/clean_env.sh complete.fish ${VO_TEST_BINARY} ${VO_FAKE_DIR} qmark-noglob)
add_test(NAME fish_safety_qmark_noglob
  COMMAND bash ${VO_SHELL_TESTS}/fish/clean_env.sh safety.fish ${VO_TEST_BINARY} ${VO_FAKE_DIR} qmark-noglob)
set_tests_properties(fish_static fish_complete fish_safety fish_complete_qmark_noglob fish_safety_qmark_noglob
  PROPERTIES TIMEOUT 120)

find_program(VO_STRACE strace)
if(VO_STRACE)
  add_test(NAME fish_processes
    COMMAND bash ${VO_SHELL_TESTS}/fish/procs.sh ${VO_TEST_BINARY} ${VO_FAKE_DIR})
  set_tests_properties(fish_processes PROPERTIES TIMEOUT 60)
else()
  vo_missing_test_tool("strace: the fish process-count test")
endif()

if(VO_TMUX)
  add_test(NAME fish_keys
    COMMAND bash ${VO_SHELL_TESTS}/fish/keys.sh ${VO_TEST_BINARY} ${VO_FAKE_DIR})
  add_test(NAME fish_keys_qmark_noglob
    COMMAND bash ${VO_SHELL_TESTS}/fish/keys.sh ${VO_TEST_BINARY} ${VO_FAKE_DIR} qmark-noglob)
  set_tests_properties(fish_keys fish_keys_qmark_noglob PROPERTIES TIMEOUT 60)
else()
  vo_missing_test_tool("tmux: the fish keystroke tests")
endif()

if(VO_NIMBUS_BINARY)
  add_test(NAME fish_nimbus
    COMMAND bash ${VO_SHELL_TESTS}/fish/clean_env.sh nimbus.fish ${VO_NIMBUS_BINARY} ${VO_NIMBUS_DATA})
  set_tests_properties(fish_nimbus PROPERTIES LABELS "shell;fish" TIMEOUT 120)
  if(VO_TMUX)
    add_test(NAME fish_nimbus_keys
      COMMAND bash ${VO_SHELL_TESTS}/nimbus_keys.sh fish ${VO_NIMBUS_BINARY} ${VO_NIMBUS_DATA})
    set_tests_properties(fish_nimbus_keys PROPERTIES LABELS "shell;fish" TIMEOUT 120)
  endif()
endif()
