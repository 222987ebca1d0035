# Turns the completion script templates into one generated C++ source: a byte
# array per template and the table kShellTemplates, in the order given, each
# row named after its file without the extension.
# Run in script mode: cmake -DOUTPUT=<file> -DTEMPLATES=<file>,<file>,... -P
string(REPLACE "," ";" templates "${TEMPLATES}")

set(body "// Generated from internal/cli/completion/templates by tools/embed_templates.cmake.\n")
string(APPEND body "#include \"internal/cli/completion/template.h\"\n\nnamespace vo::cli::completion {\n")
set(rows "")
set(index 0)
foreach(path IN LISTS templates)
  get_filename_component(fileName "${path}" NAME)
  get_filename_component(shell "${path}" NAME_WE)
  file(READ "${path}" hex HEX)
  string(LENGTH "${hex}" hexLength)
  math(EXPR size "${hexLength} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  string(REGEX REPLACE "(('[^']+',){32})" "\\1\n  " bytes "${bytes}")
  # The texts go into a section of their own, which cmd/vo/script-texts.ld
  # puts in a segment that only the runs that write a script map.
  string(APPEND body "\n// ${fileName}\n__attribute__((section(\"vo_scripts\"))) static constexpr char kTemplate${index}[] = {\n  ${bytes}'\\0'};\n")
  string(APPEND rows "    {\"${shell}\", {kTemplate${index}, ${size}}},\n")
  math(EXPR index "${index} + 1")
endforeach()
string(APPEND body "\nstatic constexpr ShellTemplate kTemplates[] = {\n${rows}};\n")
string(APPEND body "constinit const std::span<const ShellTemplate> kShellTemplates{kTemplates};\n")
string(APPEND body "\n}  // namespace vo::cli::completion\n")

# Rewrite only on change, so that an unchanged template does not rebuild.
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" previous)
endif()
if(NOT previous STREQUAL body)
  file(WRITE "${OUTPUT}" "${body}")
endif()
