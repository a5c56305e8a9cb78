# Run by cpack once the package's files are staged: the program is stripped
# as Debian's own tools strip a program (its symbols, and the compiler's
# comments and notes no one reads), and the libraries it links give the
# package's dependencies. dpkg-shlibdeps is asked about the programs under
# games/ alone. (cpack's own way, with
# CPACK_DEBIAN_PACKAGE_SHLIBDEPS, first runs `file` on every file to find
# the programs among them: one process for each of the game's hundreds of
# data files, a minute and more on a busy machine.)
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

set(stage "${CPACK_TEMPORARY_DIRECTORY}")
set(folder "${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_TESSIVAR_PROGRAMS}")
file(GLOB programs LIST_DIRECTORIES false RELATIVE "${stage}" "${stage}${folder}/*")
if(NOT programs)
  message(FATAL_ERROR "no program under ${stage}${folder} to strip and work the package's dependencies out from")
endif()

execute_process(COMMAND ${CPACK_TESSIVAR_STRIP} --remove-section=.comment --remove-section=.note ${programs}
  WORKING_DIRECTORY "${stage}"
  RESULT_VARIABLE status
  ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "strip ${programs} failed (${status}):\n${errors}")
endif()

find_program(TESSIVAR_SHLIBDEPS dpkg-shlibdeps)
if(NOT TESSIVAR_SHLIBDEPS)
  message(FATAL_ERROR "dpkg-shlibdeps (from dpkg-dev) works out the package's dependencies; install dpkg-dev")
endif()

# dpkg-shlibdeps wants to run in a source package: an empty debian/control
# stands for one while it runs.
file(WRITE "${stage}/debian/control" "")
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C
    ${TESSIVAR_SHLIBDEPS} --ignore-missing-info -O ${programs}
  WORKING_DIRECTORY "${stage}"
  RESULT_VARIABLE status
  OUTPUT_VARIABLE substvars
  ERROR_VARIABLE errors)
file(REMOVE_RECURSE "${stage}/debian")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "dpkg-shlibdeps ${programs} failed (${status}):\n${errors}")
endif()

# "shlibs:Depends=libc6 (>= 2.34), libsdl2-2.0-0 (>= 2.0.12), ..."
string(REGEX MATCH "shlibs:Depends=([^\n]*)" found "${substvars}")
if(NOT CMAKE_MATCH_1)
  message(FATAL_ERROR "dpkg-shlibdeps named no libraries for ${programs}:\n${substvars}${errors}")
endif()
if(CPACK_DEBIAN_PACKAGE_DEPENDS)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CMAKE_MATCH_1}, ${CPACK_DEBIAN_PACKAGE_DEPENDS}")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CMAKE_MATCH_1}")
endif()
message(STATUS "The package depends on: ${CPACK_DEBIAN_PACKAGE_DEPENDS}")
