# Completion in real fish: the rendered script parsed without running it,
# completions asked for with complete -C, and keystrokes under tmux.
find_program(VO_FISH fish)
find_program(VO_TMUX tmux)
if(NOT VO_FISH)
  message(WARNING "fish not found: the fish completion tests are not registered")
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
  message(WARNING "strace not found: the fish process-count test is not registered")
endif()

if(VO_TMUX)
  add_test(NAME fish_keys
    COMMAND bash ${VO_SHELL_TESTS}/fish/keys.sh ${VO_TEST_BINARY} ${VO_FAKE_DIR})
  add_test(NAME fish_keys_qmark_noglob
    COMMAND bash ${VO_SHELL_TESTS}/fish/keys.sh ${VO_TEST_BINARY} ${VO_FAKE_DIR} qmark-noglob)
  set_tests_properties(fish_keys fish_keys_qmark_noglob PROPERTIES TIMEOUT 60)
else()
  message(WARNING "tmux not found: the fish keystroke tests are not registered")
endif()
