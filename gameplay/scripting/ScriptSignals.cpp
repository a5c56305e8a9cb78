// The real-time signal the script's interrupt comes on: one no one else in
// the process handles or keeps for itself. Whether a thread keeps a signal
// shows only in /proc; where the process's threads can't be looked at
// there, no signal can be shown free and none is taken: the clock then
// goes without its interrupt (see ScriptClock.cpp), as when every signal
// is someone else's.

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gameplay/scripting/ScriptLimitsState.h"

// This runs where a script's error may unwind with longjmp (the first
// timer of a thread is made from inside a call): nothing here is left to
// free, and no lock is held that another thread could hold too.

namespace {

using ScriptLimits::detail::SignalHandler;

// Where the process's threads are looked at: /proc, or a folder a test put
// in its place.
char procFolder[PATH_MAX] = "/proc";

// The signal last taken and the handler put on it: held while that
// handler is still on it.
int taken = 0;
SignalHandler ours = nullptr;

// What a signal did before our handler went on it: nothing (it was
// ignored) or the default, which ends the process. Kept for every signal
// before the handler goes on it, so one that comes while the handler is
// being put in place finds it already; read by the handler on any thread.
std::atomic<bool> endedProcess[_NSIG] = {};

// A signal's bit in a mask as /proc shows it and as maskOf() makes it.
uint64_t bitOf(int signal) { return signal >= 1 && signal <= 64 ? uint64_t(1) << (signal - 1) : 0; }

uint64_t maskOf(const sigset_t& set)
{
    uint64_t mask = 0;
    for (int signal = 1; signal <= 64 && signal < _NSIG; ++signal)
        if (sigismember(&set, signal) == 1)
            mask |= bitOf(signal);
    return mask;
}

uint64_t realTimeSignals()
{
    uint64_t mask = 0;
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
        mask |= bitOf(signal);
    return mask;
}

// Whether the thread has ended (its files then can't be read, and it keeps nothing).
bool threadGone(const char* tid)
{
    char* end = nullptr;
    const long id = std::strtol(tid, &end, 10);
    return end != tid && *end == '\0' && id > 0 && syscall(SYS_tgkill, getpid(), static_cast<pid_t>(id), 0) != 0 &&
           errno == ESRCH;
}

// The text of <procFolder>/self/task/<tid>/<what>, cut to the buffer;
// false when it can't be read.
template <size_t N> bool readTaskFile(const char* tid, const char* what, char (&text)[N])
{
    char path[sizeof procFolder + sizeof "/self/task//" + sizeof(dirent64::d_name) + 16];
    const int length = std::snprintf(path, sizeof path, "%s/self/task/%s/%s", procFolder, tid, what);
    if (length < 0 || static_cast<size_t>(length) >= sizeof path)
        return false;
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    size_t size = 0;
    bool failed = false;
    while (size < N - 1) {
        const ssize_t got = read(fd, text + size, N - 1 - size);
        if (got < 0 && errno == EINTR)
            continue;
        failed = got < 0;
        if (got <= 0)
            break;
        size += static_cast<size_t>(got);
    }
    close(fd);
    text[size] = '\0';
    return !failed && size > 0;
}

// What a look at one thread found.
enum class Seen { KNOWN, GONE, UNKNOWN };

// A thread's file could not be read: it ended meanwhile, or what it keeps can't be told.
Seen unreadable(const char* tid) { return threadGone(tid) ? Seen::GONE : Seen::UNKNOWN; }

// The signals the thread blocks.
Seen blockedBy(const char* tid, uint64_t& blocked)
{
    char text[4096];
    if (!readTaskFile(tid, "status", text))
        return unreadable(tid);
    const char* line = std::strstr(text, "\nSigBlk:");
    if (!line)
        return Seen::UNKNOWN;
    char* end = nullptr;
    blocked = std::strtoull(line + 8, &end, 16);
    return end == line + 8 ? Seen::UNKNOWN : Seen::KNOWN;
}

// The signals the thread waits for in sigwaitinfo, sigtimedwait or sigwait:
// while it waits, the system shows them as not blocked.
Seen waitedForBy(const char* tid, uint64_t& waited)
{
    char text[256];
    if (!readTaskFile(tid, "syscall", text))
        return unreadable(tid);
    char* at = nullptr;
    const long call = std::strtol(text, &at, 10);
    // "running", or another system call: it waits for no signal now.
    if (at == text || call != SYS_rt_sigtimedwait)
        return Seen::KNOWN;
    // The first argument: where the waited set lies, in this process.
    const uintptr_t set = static_cast<uintptr_t>(std::strtoull(at, nullptr, 16));
    iovec here{&waited, sizeof waited};
    iovec there{reinterpret_cast<void*>(set), sizeof waited};
    // Read as the system reads another process: a set no longer there
    // (the thread ended, its stack went) is an error, not a crash.
    if (set == 0 || process_vm_readv(getpid(), &here, 1, &there, 1, 0) != static_cast<ssize_t>(sizeof waited))
        return unreadable(tid);
    return Seen::KNOWN;
}

// The signals some thread of the process keeps for itself, into `kept`:
// those this thread blocks (the interrupt's signal could not reach it),
// those any thread waits for in sigwaitinfo, and those any other thread
// blocks, as a library that reads a signal with signalfd or sigwaitinfo
// does, no handler showing. A thread that blocks every real-time signal
// only shields itself from them all (the graphics driver's, the C
// library's and the sanitizers' threads do) and keeps none in particular.
// False when that can't be told: the threads can't be listed, or one that
// is still there can't be read. Read with plain system calls into
// buffers on the stack.
bool keptSignals(uint64_t& kept)
{
    sigset_t own;
    sigemptyset(&own);
    pthread_sigmask(SIG_BLOCK, nullptr, &own);
    kept = maskOf(own);
    const uint64_t realTime = realTimeSignals();
    char path[sizeof procFolder + sizeof "/self/task"];
    std::snprintf(path, sizeof path, "%s/self/task", procFolder);
    const int dir = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return false;
    alignas(8) char entries[4096];
    bool known = true;
    bool listed = false;
    for (;;) {
        const ssize_t got = getdents64(dir, entries, sizeof entries);
        if (got < 0)
            known = false;
        if (got <= 0)
            break;
        for (ssize_t at = 0; at < got && known;) {
            const auto* entry = reinterpret_cast<const struct dirent64*>(entries + at);
            at += entry->d_reclen;
            if (entry->d_name[0] == '.')
                continue;
            listed = true;
            uint64_t waited = 0;
            uint64_t blocked = 0;
            const Seen waits = waitedForBy(entry->d_name, waited);
            const Seen blocks = waits == Seen::KNOWN ? blockedBy(entry->d_name, blocked) : waits;
            if (blocks == Seen::GONE)
                continue;
            known = blocks == Seen::KNOWN;
            kept |= waited;
            if (((blocked | waited) & realTime) != realTime)
                kept |= blocked;
        }
        if (!known)
            break;
    }
    close(dir);
    // The thread doing the looking is one of them at least.
    return known && listed;
}

// Whether the signal does nothing, or only what the system does by default:
// no handler of anyone's on it.
bool unhandled(const struct sigaction& action)
{
    return !(action.sa_flags & SA_SIGINFO) && (action.sa_handler == SIG_DFL || action.sa_handler == SIG_IGN);
}

// The first real-time signal no one handles or keeps blocked, from
// SIGRTMIN + 4 on (libraries that take one tend to take the first few), or 0.
int freeSignal(uint64_t kept)
{
    const int count = SIGRTMAX - SIGRTMIN + 1;
    for (int i = 0; i < count; ++i) {
        const int candidate = SIGRTMIN + (4 + i) % count;
        struct sigaction current {};
        if (!(kept & bitOf(candidate)) && sigaction(candidate, nullptr, &current) == 0 && unhandled(current))
            return candidate;
    }
    return 0;
}

bool handlerOn(int signal, SignalHandler handler)
{
    struct sigaction current {};
    return signal != 0 && sigaction(signal, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) &&
           current.sa_sigaction == handler;
}

// Gives the signal back what it did before us.
void giveBack(int signal)
{
    struct sigaction before {};
    before.sa_handler = endedProcess[signal].load(std::memory_order_relaxed) ? SIG_DFL : SIG_IGN;
    sigemptyset(&before.sa_mask);
    sigaction(signal, &before, nullptr);
}

// Puts the handler on the signal; false when someone else's handler came
// on it meanwhile (it stays).
bool handleSignal(int signal, SignalHandler handler)
{
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) != 0 || !unhandled(current))
        return false;
    // Before the handler goes on: a signal that comes meanwhile must find it.
    endedProcess[signal].store(current.sa_handler == SIG_DFL, std::memory_order_relaxed);
    struct sigaction action {};
    action.sa_sigaction = handler;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    struct sigaction replaced {};
    if (sigaction(signal, &action, &replaced) != 0)
        return false;
    if (!unhandled(replaced)) {
        // Another thread's handler went on between the two looks: it stays.
        sigaction(signal, &replaced, nullptr);
        return false;
    }
    endedProcess[signal].store(replaced.sa_handler == SIG_DFL, std::memory_order_relaxed);
    return true;
}

} // namespace

namespace ScriptLimits::detail {

int takeInterruptSignal(SignalHandler handler, const char*& why)
{
    uint64_t kept = 0;
    const bool known = keptSignals(kept);
    ours = handler;
    if (handlerOn(taken, handler)) {
        if (known && !(kept & bitOf(taken)))
            return taken;
        // Some thread has kept it for itself since, or none can be shown
        // not to: it gets it back as it was.
        giveBack(taken);
    }
    if (!known) {
        // A signal this thread alone leaves free may be another's: not knowing is not free.
        why = "the process's threads can't be looked at";
        return 0;
    }
    for (int tries = 0; tries < 4; ++tries) {
        const int signal = freeSignal(kept);
        if (signal == 0)
            break;
        if (handleSignal(signal, handler)) {
            taken = signal;
            return signal;
        }
    }
    // The signal taken before, if any, stays paired with what it did
    // before us: should our handler be put back on it, it is taken again.
    why = "no free real-time signal";
    return 0;
}

void passOnSignal(int signal)
{
    if (signal <= 0 || signal >= _NSIG || !endedProcess[signal].load(std::memory_order_relaxed))
        return;
    // Someone else's signal does what it would have done without us.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    raise(signal);
}

} // namespace ScriptLimits::detail

void ScriptLimits::setProcFolder(const char* folder)
{
    std::snprintf(procFolder, sizeof procFolder, "%s", folder ? folder : "/proc");
}

int ScriptLimits::interruptSignal() { return handlerOn(taken, ours) ? taken : 0; }
