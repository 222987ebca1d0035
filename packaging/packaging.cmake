# Completion scripts and manual page, made at build time by the freshly built
# programs; their install rules; and the Debian package.
set(VO_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
set(VO_GENERATED_DIR ${CMAKE_CURRENT_BINARY_DIR}/packaging)

find_program(VO_GZIP gzip REQUIRED)
# Ninja makes the folders of custom command outputs; Makefiles do not.
file(MAKE_DIRECTORY ${VO_GENERATED_DIR}/completions ${VO_GENERATED_DIR}/man ${VO_GENERATED_DIR}/deb)

# --- Completion scripts -------------------------------------------------------
# Where each shell of VO_SHELLS finds its script: the folder under the data
# directory, and the file named as the shell looks it up (bash-completion by
# the command's name, zsh by the function name, fish by the command's name
# with .fish). PowerShell looks nowhere: its README names the script.
set(VO_INSTALL_bash bash-completion/completions vo)
set(VO_INSTALL_zsh zsh/site-functions _vo)
set(VO_INSTALL_fish fish/vendor_completions.d vo.fish)
set(VO_INSTALL_powershell vo vo.ps1)

set(VO_COMPLETION_FILES)
foreach(shell IN LISTS VO_SHELLS)
  if(NOT DEFINED VO_INSTALL_${shell})
    message(FATAL_ERROR "packaging/packaging.cmake: no VO_INSTALL_${shell}, the install place of the ${shell} script")
  endif()
  list(GET VO_INSTALL_${shell} 0 folder)
  list(GET VO_INSTALL_${shell} 1 file)
  set(output ${VO_GENERATED_DIR}/completions/${file})
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:vo> -DSHELL=${shell} -DOUTPUT=${output}
            "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}" -P ${VO_PACKAGING_DIR}/render_completion.cmake
    DEPENDS vo ${VO_PACKAGING_DIR}/render_completion.cmake
    COMMENT "Writing the ${shell} completion script"
    VERBATIM)
  install(FILES ${output} DESTINATION ${CMAKE_INSTALL_DATADIR}/${folder})
  list(APPEND VO_COMPLETION_FILES ${output})
endforeach()
add_custom_target(vo_completion_scripts ALL DEPENDS ${VO_COMPLETION_FILES})

# --- Manual page --------------------------------------------------------------
# The page carries the date of the newest changelog entry, so that building the
# same release twice gives the same page.
file(STRINGS ${VO_PACKAGING_DIR}/changelog VO_CHANGELOG_HEAD LIMIT_COUNT 1)
file(STRINGS ${VO_PACKAGING_DIR}/changelog VO_CHANGELOG_TRAILER REGEX "^ -- " LIMIT_COUNT 1)
string(REGEX MATCH "\\(([^)]+)\\)" _ "${VO_CHANGELOG_HEAD}")
set(VO_CHANGELOG_VERSION "${CMAKE_MATCH_1}")
string(REGEX MATCH ", ([0-9][0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) " _ "${VO_CHANGELOG_TRAILER}")
set(_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND _months "${CMAKE_MATCH_2}" _month)
math(EXPR _month "${_month} + 1" OUTPUT_FORMAT DECIMAL)
string(LENGTH "${_month}" _length)
if(_length EQUAL 1)
  set(_month "0${_month}")
endif()
set(VO_RELEASE_DATE "${CMAKE_MATCH_3}-${_month}-${CMAKE_MATCH_1}")
if(NOT VO_RELEASE_DATE MATCHES "^[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9]$" OR VO_CHANGELOG_VERSION STREQUAL "")
  message(FATAL_ERROR "packaging/changelog: cannot read the version and date of its newest entry")
endif()

add_executable(vo_gen_manpage ${PROJECT_SOURCE_DIR}/tools/gen_manpage.cpp)
target_link_libraries(vo_gen_manpage PRIVATE vo_core vo_warnings)

set(VO_MANPAGE ${VO_GENERATED_DIR}/man/vo.1)
add_custom_command(
  OUTPUT ${VO_MANPAGE} ${VO_MANPAGE}.gz
  COMMAND vo_gen_manpage ${VO_MANPAGE} ${PROJECT_VERSION} ${VO_RELEASE_DATE}
  COMMAND ${VO_GZIP} -9nkf ${VO_MANPAGE}
  DEPENDS vo_gen_manpage ${VO_PACKAGING_DIR}/changelog
  COMMENT "Writing the manual page vo(1)"
  VERBATIM)
add_custom_target(vo_manpage ALL DEPENDS ${VO_MANPAGE}.gz)

# --- Install rules ------------------------------------------------------------
install(FILES ${VO_MANPAGE}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# PowerShell has no directory it loads scripts from: the README beside the
# script gives the profile line, with the script's path as installed. The
# prefix is known only now (--prefix, or /usr when CPack installs), and the
# file is written straight to its place, never into the build tree, which may
# belong to another user than the one installing.
install(CODE "
  set(vo_datadir \"${CMAKE_INSTALL_DATADIR}\")
  if(NOT IS_ABSOLUTE \"\${vo_datadir}\")
    set(vo_datadir \"\${CMAKE_INSTALL_PREFIX}/\${vo_datadir}\")
  endif()
  set(VO_POWERSHELL_SCRIPT \"\${vo_datadir}/vo/vo.ps1\")
  set(vo_readme \"\$ENV{DESTDIR}\${vo_datadir}/vo/README\")
  message(STATUS \"Installing: \${vo_readme}\")
  file(READ \"${VO_PACKAGING_DIR}/powershell-README.in\" vo_text)
  string(CONFIGURE \"\${vo_text}\" vo_text @ONLY)
  file(WRITE \"\${vo_readme}\" \"\${vo_text}\")
  file(CHMOD \"\${vo_readme}\" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${vo_datadir}/vo/README\")
")

# --- Debian package -----------------------------------------------------------
# What only the Debian package carries, in a component that a plain
# `cmake --install` leaves out: the copyright file and changelog that Debian
# keeps in /usr/share/doc/vo, and the place where Debian's zsh looks. Debian
# builds zsh without share/zsh/site-functions on its function path and reads
# share/zsh/vendor-completions instead; a link there makes the same script
# load in a new zsh there, while site-functions serves every other zsh.
set(VO_CHANGELOG_GZ ${VO_GENERATED_DIR}/deb/changelog.gz)
add_custom_command(
  OUTPUT ${VO_CHANGELOG_GZ}
  COMMAND ${CMAKE_COMMAND} -E copy ${VO_PACKAGING_DIR}/changelog ${VO_GENERATED_DIR}/deb/changelog
  COMMAND ${VO_GZIP} -9nf ${VO_GENERATED_DIR}/deb/changelog
  DEPENDS ${VO_PACKAGING_DIR}/changelog
  COMMENT "Compressing the changelog"
  VERBATIM)
add_custom_target(vo_changelog ALL DEPENDS ${VO_CHANGELOG_GZ})
file(CREATE_LINK ../site-functions/_vo ${VO_GENERATED_DIR}/deb/_vo SYMBOLIC)

install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright
        COMPONENT deb EXCLUDE_FROM_ALL)
install(FILES ${VO_CHANGELOG_GZ} DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT deb EXCLUDE_FROM_ALL)
install(FILES ${VO_GENERATED_DIR}/deb/_vo DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions
        COMPONENT deb EXCLUDE_FROM_ALL)

# lintian reports no error and no warning for this package (packaging/checks.sh
# fails on either). The informational tags it still shows, and why they stay:
# - binary-has-unneeded-section .comment: CPack strips with a plain `strip`,
#   which keeps the compiler's version note; it costs a few hundred bytes.
# - hardening-no-bindnow: the package keeps the project's link flags, which do
#   not ask for -z now; a build that wants it configures with
#   -DCMAKE_EXE_LINKER_FLAGS=-Wl,-z,now.
# - package-contains-documentation-outside-usr-share-doc share/vo/README: the
#   file describes the folder it stands in, the PowerShell script beside it,
#   which is the case the tag's own text names as an exception.
# - spelling-error-in-binary "defaulH": a false match inside the machine code.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vo)
set(CPACK_PACKAGE_VENDOR "The vo authors")
set(CPACK_PACKAGE_CONTACT "The vo authors <vo@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "multi-cloud command-line tool")
set(CPACK_PACKAGE_DESCRIPTION
    "vo is a multi-cloud command-line tool. This version has no cloud
operations yet; it brings the command line itself, with its help and flag
handling, and shell completion.
.
Completion works in a new shell without any setup: the package installs the
scripts where bash (with bash-completion), zsh (with compinit) and fish look
for them, and a PowerShell script to load from a profile. A manual page,
vo(1), describes the commands, flags and environment.")
# Root-owned files under /usr, installed with the real prefix and DESTDIR
# so that the PowerShell README names /usr/share/vo/vo.ps1.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};ALL;/" "${CMAKE_BINARY_DIR};${PROJECT_NAME};deb;/")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends comes from dpkg-shlibdeps, run on the binary being packaged.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# Checks made when cpack runs rather than at configure time, so that a version
# bump or a static build does not stop the ordinary build.
set(VO_PACKAGE_LINK_MODE ${VO_LINK_MODE})
if(VO_SANITIZE)
  set(VO_PACKAGE_LINK_MODE sanitized)
endif()
configure_file(${VO_PACKAGING_DIR}/cpack_checks.cmake.in ${VO_GENERATED_DIR}/cpack_checks.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${VO_GENERATED_DIR}/cpack_checks.cmake)

include(CPack)
