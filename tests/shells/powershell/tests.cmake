# PowerShell completion tests, in a real pwsh with PSReadLine. Each test file
# runs in one pwsh process; the interactive one drives pwsh through tmux.
find_program(VO_PWSH NAMES pwsh PATHS $ENV{HOME}/.dotnet/tools NO_CACHE)
find_program(VO_TMUX NAMES tmux NO_CACHE)

if(NOT VO_PWSH)
  vo_missing_test_tool("pwsh (on PATH or in ~/.dotnet/tools): the PowerShell completion tests")
  return()
endif()

set(VO_POWERSHELL_TESTS ${VO_SHELL_TESTS}/powershell)
set(VO_POWERSHELL_ENV POWERSHELL_TELEMETRY_OPTOUT=1 POWERSHELL_UPDATECHECK=Off)
set(VO_PWSH_RUN ${VO_PWSH} -NoProfile -NoLogo -NonInteractive -File)

add_test(NAME powershell_script_parses
  COMMAND ${VO_PWSH_RUN} ${VO_POWERSHELL_TESTS}/parse.ps1 -Vo ${VO_TEST_BINARY})
add_test(NAME powershell_completion_fixture
  COMMAND ${VO_PWSH_RUN} ${VO_POWERSHELL_TESTS}/fake.ps1 -Vo ${VO_TEST_BINARY} -FakeDir ${VO_FAKE_DIR})
add_test(NAME powershell_completion_real
  COMMAND ${VO_PWSH_RUN} ${VO_POWERSHELL_TESTS}/real.ps1 -Vo ${VO_TEST_BINARY})
add_test(NAME powershell_completion_constrained
  COMMAND ${VO_PWSH_RUN} ${VO_POWERSHELL_TESTS}/constrained.ps1 -Vo ${VO_TEST_BINARY} -FakeDir ${VO_FAKE_DIR})
add_test(NAME powershell_completion_safety
  COMMAND ${VO_PWSH_RUN} ${VO_POWERSHELL_TESTS}/safety.ps1 -Vo ${VO_TEST_BINARY} -FakeDir ${VO_FAKE_DIR})
# A FIFO as debug file would block the completer: the time limit turns a hang
# into a failure well before the test's own timeout.
add_test(NAME powershell_completion_debug_file
  COMMAND timeout 60 ${VO_PWSH_RUN} ${VO_POWERSHELL_TESTS}/debugfile.ps1 -Vo ${VO_TEST_BINARY} -FakeDir ${VO_FAKE_DIR})
set(VO_POWERSHELL_TEST_NAMES
  powershell_script_parses powershell_completion_fixture powershell_completion_real powershell_completion_constrained
  powershell_completion_safety powershell_completion_debug_file)

find_program(VO_STRACE NAMES strace NO_CACHE)
if(VO_STRACE)
  add_test(NAME powershell_processes_per_tab
    COMMAND bash ${VO_POWERSHELL_TESTS}/count.sh ${VO_TEST_BINARY} ${VO_PWSH})
  list(APPEND VO_POWERSHELL_TEST_NAMES powershell_processes_per_tab)
else()
  vo_missing_test_tool("strace: the PowerShell process-count test")
endif()

if(VO_TMUX)
  add_test(NAME powershell_interactive
    COMMAND bash ${VO_POWERSHELL_TESTS}/interactive.sh ${VO_TEST_BINARY} ${VO_PWSH} ${VO_FAKE_DIR})
  list(APPEND VO_POWERSHELL_TEST_NAMES powershell_interactive)
else()
  vo_missing_test_tool("tmux: the interactive PowerShell test")
endif()

set_tests_properties(${VO_POWERSHELL_TEST_NAMES} PROPERTIES
  ENVIRONMENT "${VO_POWERSHELL_ENV}"
  LABELS "shell;powershell"
  TIMEOUT 120)

if(VO_NIMBUS_BINARY)
  add_test(NAME powershell_nimbus
    COMMAND ${VO_PWSH_RUN} ${VO_POWERSHELL_TESTS}/nimbus.ps1 -Nimbus ${VO_NIMBUS_BINARY} -Instances ${VO_NIMBUS_DATA})
  set_tests_properties(powershell_nimbus PROPERTIES
    ENVIRONMENT "${VO_POWERSHELL_ENV}" LABELS "shell;powershell" TIMEOUT 120)
  if(VO_TMUX)
    add_test(NAME powershell_nimbus_keys
      COMMAND bash ${VO_SHELL_TESTS}/nimbus_keys.sh powershell ${VO_NIMBUS_BINARY} ${VO_NIMBUS_DATA} ${VO_PWSH})
    set_tests_properties(powershell_nimbus_keys PROPERTIES LABELS "shell;powershell" TIMEOUT 180)
  endif()
endif()
