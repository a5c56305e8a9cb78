# Checks the machine code of the crash handler: every function marked
# TESSIVAR_SIGNAL_SAFE lies in the .text.signal_safe section, and from there
# it may call only other functions of that section, the kernel (syscall) and
# the unwinder. A call into sanitizer instrumentation, into an instrumented
# helper (an inline constructor, a library wrapper) or into _exit could take
# a lock that the crashed thread holds, and the handler would hang.
#   cmake -DOBJDUMP=<objdump> -DLIBRARY=<archive or object> -P SignalSafeCheck.cmake
cmake_minimum_required(VERSION 3.18)
set(allowed syscall backtrace backtrace_symbols_fd __stack_chk_fail)

execute_process(COMMAND ${OBJDUMP} -dr -j .text.signal_safe ${LIBRARY}
  OUTPUT_VARIABLE dump ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "objdump failed: ${errors}")
endif()
string(REPLACE ";" "," dump "${dump}")
string(REPLACE "\n" ";" lines "${dump}")

set(defined "")
set(called "")
set(function "")
set(after_call FALSE)
foreach(line IN LISTS lines)
  if(line MATCHES "^[0-9a-f]+ <([^>]+)>:$")
    set(function "${CMAKE_MATCH_1}")
    list(APPEND defined "${function}")
    set(after_call FALSE)
  elseif(line MATCHES "R_X86_64_[A-Z0-9_]+[ \t]+([^ \t+-]+)")
    if(after_call)
      list(APPEND called "${function} -> ${CMAKE_MATCH_1}")
    endif()
    # Any reference at all to the sanitizers' runtime is instrumentation.
    if(CMAKE_MATCH_1 MATCHES "^__(asan|ubsan|sanitizer|lsan)_")
      list(APPEND called "${function} -> ${CMAKE_MATCH_1}")
    endif()
    set(after_call FALSE)
  elseif(line MATCHES "\t(call|jmp)[a-z]*[ \t]")
    set(after_call TRUE)
  else()
    set(after_call FALSE)
  endif()
endforeach()

if(NOT defined)
  message(FATAL_ERROR "no function in .text.signal_safe of ${LIBRARY}: the crash handler is not marked")
endif()
set(bad "")
foreach(call IN LISTS called)
  string(REGEX REPLACE "^.* -> " "" target "${call}")
  if(target IN_LIST allowed OR target IN_LIST defined OR target STREQUAL ".text.signal_safe")
    continue()
  endif()
  list(APPEND bad "${call}")
endforeach()
list(REMOVE_DUPLICATES bad)
if(bad)
  string(REPLACE ";" "\n  " bad "${bad}")
  message(FATAL_ERROR "the crash handler calls what may lock or allocate:\n  ${bad}")
endif()
list(LENGTH defined count)
message(STATUS "${count} signal-safe functions call only each other and the kernel")
