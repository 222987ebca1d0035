# Turns every completion script template into a byte array in one generated
# C++ source. Run in script mode: cmake -DOUTPUT=... -DTEMPLATE_DIR=... -P
set(files bash.sh zsh.zsh fish.fish powershell.ps1)
set(symbols kBashTemplate kZshTemplate kFishTemplate kPowerShellTemplate)

set(body "// Generated from internal/cli/completion/templates by tools/embed_templates.cmake.\n")
string(APPEND body "#include \"internal/cli/completion/template.h\"\n\nnamespace vo::cli::completion {\n")
foreach(file symbol IN ZIP_LISTS files symbols)
  file(READ "${TEMPLATE_DIR}/${file}" hex HEX)
  string(LENGTH "${hex}" hexLength)
  math(EXPR size "${hexLength} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  string(REGEX REPLACE "(('[^']+',){32})" "\\1\n  " bytes "${bytes}")
  string(APPEND body "\nstatic constexpr char ${symbol}Bytes[] = {\n  ${bytes}'\\0'};\n")
  string(APPEND body "const std::string_view ${symbol}{${symbol}Bytes, ${size}};\n")
endforeach()
string(APPEND body "\n}  // namespace vo::cli::completion\n")

# Rewrite only on change, so that an unchanged template does not rebuild.
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" previous)
endif()
if(NOT previous STREQUAL body)
  file(WRITE "${OUTPUT}" "${body}")
endif()
