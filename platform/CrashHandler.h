#pragma once

#include <string>

// Marks the functions the crash handler runs. They carry no sanitizer
// instrumentation (it can allocate or take a lock that the crashed thread
// holds, and the handler would then hang) and sit together in one section,
// where a test checks that they call only each other and the kernel.
#define TESSIVAR_SIGNAL_SAFE \
    __attribute__((no_sanitize("address", "undefined", "thread"), section(".text.signal_safe")))

namespace platform {

// True when a debugger traces the process (a non-zero TracerPid).
bool isDebuggerAttached();

// Installs the handlers for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT, on an
// alternate stack: each writes a crash report through the store client
// (SteamAPI_WriteMiniDump with the signal as the code) and ends the process
// with status 255. Reports go to the writable directory.
bool installCrashHandler();

// A write past the process's file-size limit (ulimit -f) fails with EFBIG
// instead of ending the game with SIGXFSZ: that save fails, is reported
// like any other, and its temporary file goes, while the game plays on.
// Set before anything is written, debugger or not.
bool ignoreFileSizeLimitSignal();

// Where reports are written; fixed outside any handler.
void setCrashReportDirectory(const std::string& directory);

// Async-signal-safe: writes crash-<time>-<pid>.txt starting with the comment
// line. Returns false when the file can't be written.
TESSIVAR_SIGNAL_SAFE bool writeCrashReport(const char* comment, int signal, const void* signalInfo, unsigned buildId);

} // namespace platform
