# PowerShell completion tests, in a real pwsh with PSReadLine. Each test file
# runs in one pwsh process; the interactive one drives pwsh through tmux.
# The suites run under the pwsh on PATH (7.6.9) and again under 7.6.10 when it
# is installed beside it, in ~/.dotnet/pwsh-7.6.10; those runs carry the
# version in their names.
find_program(VO_PWSH NAMES pwsh PATHS $ENV{HOME}/.dotnet/tools NO_CACHE)
find_program(VO_PWSH_7_6_10 NAMES pwsh PATHS $ENV{HOME}/.dotnet/pwsh-7.6.10 NO_DEFAULT_PATH NO_CACHE)
find_program(VO_TMUX NAMES tmux NO_CACHE)
find_program(VO_STRACE NAMES strace NO_CACHE)

if(NOT VO_PWSH)
  vo_missing_test_tool("pwsh (on PATH or in ~/.dotnet/tools): the PowerShell completion tests")
  return()
endif()
if(NOT VO_STRACE)
  vo_missing_test_tool("strace: the PowerShell process-count test")
endif()
if(NOT VO_TMUX)
  vo_missing_test_tool("tmux: the interactive PowerShell test")
endif()

set(VO_POWERSHELL_TESTS ${VO_SHELL_TESTS}/powershell)

# Registers every PowerShell test for one pwsh; SUFFIX ends each test's name.
function(vo_add_powershell_tests PWSH SUFFIX)
  set(run ${PWSH} -NoProfile -NoLogo -NonInteractive -File)
  set(names)
  foreach(test IN ITEMS
      "script_parses|parse.ps1|-Vo;${VO_TEST_BINARY}"
      "completion_fixture|fake.ps1|-Vo;${VO_TEST_BINARY};-FakeDir;${VO_FAKE_DIR}"
      "completion_real|real.ps1|-Vo;${VO_TEST_BINARY}"
      "completion_constrained|constrained.ps1|-Vo;${VO_TEST_BINARY};-FakeDir;${VO_FAKE_DIR}"
      "completion_safety|safety.ps1|-Vo;${VO_TEST_BINARY};-FakeDir;${VO_FAKE_DIR}")
    string(REPLACE "|" ";" fields "${test}")
    list(POP_FRONT fields name file)
    add_test(NAME powershell_${name}${SUFFIX} COMMAND ${run} ${VO_POWERSHELL_TESTS}/${file} ${fields})
    list(APPEND names powershell_${name}${SUFFIX})
  endforeach()
  # A FIFO as debug file would block the completer: the time limit turns a
  # hang into a failure well before the test's own timeout.
  add_test(NAME powershell_completion_debug_file${SUFFIX}
    COMMAND timeout 60 ${run} ${VO_POWERSHELL_TESTS}/debugfile.ps1 -Vo ${VO_TEST_BINARY} -FakeDir ${VO_FAKE_DIR})
  list(APPEND names powershell_completion_debug_file${SUFFIX})
  if(VO_STRACE)
    add_test(NAME powershell_processes_per_tab${SUFFIX}
      COMMAND bash ${VO_POWERSHELL_TESTS}/count.sh ${VO_TEST_BINARY} ${PWSH})
    list(APPEND names powershell_processes_per_tab${SUFFIX})
  endif()
  if(VO_TMUX)
    add_test(NAME powershell_interactive${SUFFIX}
      COMMAND bash ${VO_POWERSHELL_TESTS}/interactive.sh ${VO_TEST_BINARY} ${PWSH} ${VO_FAKE_DIR})
    list(APPEND names powershell_interactive${SUFFIX})
  endif()
  if(VO_NIMBUS_BINARY)
    add_test(NAME powershell_nimbus${SUFFIX}
      COMMAND ${run} ${VO_POWERSHELL_TESTS}/nimbus.ps1 -Nimbus ${VO_NIMBUS_BINARY} -Instances ${VO_NIMBUS_DATA})
    list(APPEND names powershell_nimbus${SUFFIX})
    if(VO_TMUX)
      add_test(NAME powershell_nimbus_keys${SUFFIX}
        COMMAND bash ${VO_SHELL_TESTS}/nimbus_keys.sh powershell ${VO_NIMBUS_BINARY} ${VO_NIMBUS_DATA} ${PWSH})
      list(APPEND names powershell_nimbus_keys${SUFFIX})
    endif()
  endif()
  # pwsh starts slowly on a loaded machine: the limit is there to catch a
  # hang, well above a busy run's time.
  set_tests_properties(${names} PROPERTIES
    ENVIRONMENT "POWERSHELL_TELEMETRY_OPTOUT=1;POWERSHELL_UPDATECHECK=Off"
    LABELS "shell;powershell"
    TIMEOUT 300)
endfunction()

vo_add_powershell_tests(${VO_PWSH} "")
if(VO_PWSH_7_6_10)
  vo_add_powershell_tests(${VO_PWSH_7_6_10} "_7_6_10")
else()
  vo_missing_test_tool("PowerShell 7.6.10 (in ~/.dotnet/pwsh-7.6.10): the PowerShell tests' second runs")
endif()
