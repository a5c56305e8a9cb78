#include "CrashHandler.h"

#include "FileUtils.h"
#include "steam_api.h"

#include <csignal>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <fstream>
#include <limits.h>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

namespace {

const int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

char s_reportDir[PATH_MAX];

// Roomy: the handler and the unwinder of its backtrace run on it.
alignas(16) char s_alternateStack[256 * 1024];

// The handler talks to the kernel directly: the C library's wrappers are
// intercepted by the sanitizers, which may take a lock the crashed thread holds.
TESSIVAR_SIGNAL_SAFE long rawWrite(int fd, const char* data, size_t size)
{
    return ::syscall(SYS_write, fd, data, size);
}

// A small writer for the handler: no allocation, no stdio.
struct Line {
    char text[PATH_MAX + 128];
    size_t length = 0;

    TESSIVAR_SIGNAL_SAFE Line() {}
    TESSIVAR_SIGNAL_SAFE Line& add(const char* s)
    {
        while (s && *s && length + 1 < sizeof text)
            text[length++] = *s++;
        text[length] = '\0';
        return *this;
    }
    TESSIVAR_SIGNAL_SAFE Line& add(unsigned long value, unsigned base = 10)
    {
        char digits[32];
        int n = 0;
        do {
            digits[n++] = "0123456789abcdef"[value % base];
            value /= base;
        } while (value && n < 32);
        char reversed[33];
        for (int i = 0; i < n; ++i)
            reversed[i] = digits[n - 1 - i];
        reversed[n] = '\0';
        return add(reversed);
    }
    TESSIVAR_SIGNAL_SAFE void writeTo(int fd) const
    {
        size_t done = 0;
        while (done < length) {
            long n = rawWrite(fd, text + done, length - done);
            if (n <= 0)
                return;
            done += static_cast<size_t>(n);
        }
    }
};

TESSIVAR_SIGNAL_SAFE const char* signalName(int signal)
{
    switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
    }
}

TESSIVAR_SIGNAL_SAFE void onFatalSignal(int signal, siginfo_t* info, void*)
{
    static volatile sig_atomic_t handling = 0;
    if (!handling) {
        handling = 1;
        SteamAPI_WriteMiniDump(static_cast<uint32>(signal), info, 0);
    }
    // Not _exit(): the sanitizers intercept it and run their exit checks.
    ::syscall(SYS_exit_group, 255);
}

} // namespace

bool isDebuggerAttached()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, 10, "TracerPid:") == 0)
            return std::strtol(line.c_str() + 10, nullptr, 10) != 0;
    return false;
}

void setCrashReportDirectory(const std::string& directory)
{
    std::strncpy(s_reportDir, directory.c_str(), sizeof s_reportDir - 1);
    s_reportDir[sizeof s_reportDir - 1] = '\0';
}

bool ignoreFileSizeLimitSignal()
{
    struct sigaction action{};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    return ::sigaction(SIGXFSZ, &action, nullptr) == 0;
}

bool installCrashHandler()
{
    // The first backtrace loads the unwinder; the handler must not.
    void* frames[4];
    ::backtrace(frames, 4);
    if (!s_reportDir[0])
        setCrashReportDirectory(cocos2d::FileUtils::getInstance()->getWritablePath());

    stack_t stack{};
    stack.ss_sp = s_alternateStack;
    stack.ss_size = sizeof s_alternateStack;
    if (::sigaltstack(&stack, nullptr) != 0)
        return false;

    struct sigaction action{};
    action.sa_sigaction = onFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigfillset(&action.sa_mask);
    bool ok = true;
    for (int signal : kFatalSignals)
        ok = ::sigaction(signal, &action, nullptr) == 0 && ok;
    return ok;
}

TESSIVAR_SIGNAL_SAFE bool writeCrashReport(const char* comment, int signal, const void* signalInfo, unsigned buildId)
{
    struct timespec now{};
    ::syscall(SYS_clock_gettime, CLOCK_REALTIME, &now);
    Line path;
    path.add(s_reportDir[0] ? s_reportDir : "./");
    if (path.length && path.text[path.length - 1] != '/')
        path.add("/");
    path.add("crash-").add(static_cast<unsigned long>(now.tv_sec)).add("-")
        .add(static_cast<unsigned long>(::syscall(SYS_getpid))).add(".txt");
    int fd = static_cast<int>(::syscall(SYS_openat, AT_FDCWD, path.text, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));

    Line notice;
    notice.add(fd >= 0 ? "Crash report written to " : "Can't write the crash report ").add(path.text).add("\n");
    notice.writeTo(STDERR_FILENO);
    if (fd < 0)
        return false;

    Line head;
    head.add(comment).add("\n");
    head.add("Signal: ").add(static_cast<unsigned long>(signal)).add(" (").add(signalName(signal)).add(")\n");
    if (signalInfo) {
        const siginfo_t* info = static_cast<const siginfo_t*>(signalInfo);
        head.add("Code: ").add(static_cast<unsigned long>(static_cast<unsigned>(info->si_code))).add("\n");
        head.add("Address: 0x").add(reinterpret_cast<unsigned long>(info->si_addr), 16).add("\n");
    }
    head.add("Build: ").add(buildId).add("\n");
    head.add("Backtrace:\n");
    head.writeTo(fd);

    void* frames[64];
    int count = ::backtrace(frames, 64);
    ::backtrace_symbols_fd(frames, count, fd);
    ::syscall(SYS_fsync, fd);
    ::syscall(SYS_close, fd);
    return true;
}

} // namespace platform
