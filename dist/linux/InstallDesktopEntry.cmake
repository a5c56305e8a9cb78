# Run while installing: writes the menu entry with the full path of the
# program just installed. Given TESSIVAR_APP_ID, bindir and datadir (as
# the build set them, usually relative to the prefix) and the template.
foreach(dir bindir datadir)
  if(NOT IS_ABSOLUTE "${${dir}}")
    set(${dir} "${CMAKE_INSTALL_PREFIX}/${${dir}}")
  endif()
endforeach()
set(program "${bindir}/tessivar")
# Exec takes a command line: a path with a space or another character the
# entry's rules reserve goes in double quotes, with \ before " ` $ and \;
# a % is doubled. Then, as in every value of the entry, each \ is written
# twice. TryExec takes the path as it is.
set(exec "${program}")
string(REPLACE "%" "%%" exec "${exec}")
if(exec MATCHES "[] \t\n\"'\\><~|&;$*?#()`[]")
  string(REGEX REPLACE "([\"`$\\])" "\\\\\\1" exec "${exec}")
  set(exec "\"${exec}\"")
endif()
string(REPLACE "\\" "\\\\" exec "${exec}")
string(REPLACE "\\" "\\\\" tryexec "${program}")
set(entry "$ENV{DESTDIR}${datadir}/applications/${TESSIVAR_APP_ID}.desktop")
message(STATUS "Installing: ${entry}")
file(READ "${template}" text)
string(CONFIGURE "${text}" text @ONLY)
file(WRITE "${entry}" "${text}")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${entry}")
