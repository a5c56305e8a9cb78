// Linked into every test program (see tests/CMakeLists.txt), whether CTest
// runs it or a developer does by hand.
//
// A home of the tests' own: before anything else runs, HOME and the XDG
// directories point into a fresh temporary directory, which goes when the
// program ends. Settings, saves, crash reports and caches (the GL driver's
// shader cache too) land there; the user's own home is never touched.
// Programs a test starts inherit it, and so does a test program started by
// another (a death test's child), which then keeps its parent's directory.
//
// Leak checking: the sanitizers report leaks at exit, except those inside
// the system's libraries listed in the suppressions file.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ftw.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

char s_home[4096];
pid_t s_owner = 0;

int removeEntry(const char* path, const struct stat*, int, struct FTW*)
{
    ::remove(path);
    return 0;
}

void removeHome()
{
    // A forked child must not take its parent's home away.
    if (s_owner == ::getpid())
        ::nftw(s_home, removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

void makeDirectory(const std::string& path)
{
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "tests: can't create %s: %s\n", path.c_str(), std::strerror(errno));
        std::abort();
    }
}

__attribute__((constructor(101))) void useTheTestsOwnHome()
{
    // The suppressions reach the programs the tests start through the
    // environment; this program reads them from __lsan_default_options.
    ::setenv("LSAN_OPTIONS", "suppressions=" TESSIVAR_LSAN_SUPPRESSIONS ":print_suppressions=0", 0);

    struct stat st;
    const char* inherited = std::getenv("TESSIVAR_TEST_HOME");
    std::string home;
    if (inherited && *inherited && ::stat(inherited, &st) == 0 && S_ISDIR(st.st_mode)) {
        home = inherited;
    } else {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tessivar-test-XXXXXX";
        std::strncpy(s_home, pattern.c_str(), sizeof s_home - 1);
        if (!::mkdtemp(s_home)) {
            std::fprintf(stderr, "tests: can't create a home in %s: %s\n", pattern.c_str(), std::strerror(errno));
            std::abort();
        }
        home = s_home;
        s_owner = ::getpid();
        std::atexit(removeHome);
        ::setenv("TESSIVAR_TEST_HOME", home.c_str(), 1);
        // Set by hand in a developer's shell, it would send the tests' saves
        // there; a test sets it for the programs it starts. (Empty reads as
        // unset.)
        ::setenv("TESSIVAR_WRITABLE_PATH", "", 1);
    }

    // The variables the fixtures change while a window is open, made here,
    // while the program has one thread: the GL driver's threads read the
    // environment as they start, and adding a variable later moves the
    // whole list (the old one freed under such a reader's feet), where
    // changing one that exists only swaps its entry. Empty reads as unset.
    // A test that clears one sets it empty rather than removing it.
    ::setenv("TESSIVAR_WRITABLE_PATH", "", 0);
    ::setenv("TESSIVAR_RESOURCE_ROOT", "", 0);
    ::setenv("TESSIVAR_MESSAGEBOX_STDERR", "", 0);
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    // An empty TMPDIR is not "unset" to std::filesystem: it names no folder.
    if (const char* tmp = std::getenv("TMPDIR"); !tmp || !*tmp)
        ::setenv("TMPDIR", "/tmp", 1);
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG", "DISPLAY", "WAYLAND_DISPLAY"})
        ::setenv(name, "", 0);

    const struct { const char* name; const char* below; } directories[] = {
        {"HOME", ""},
        {"XDG_DATA_HOME", "/.local/share"},
        {"XDG_CONFIG_HOME", "/.config"},
        {"XDG_CACHE_HOME", "/.cache"},
        {"XDG_STATE_HOME", "/.local/state"},
        {"XDG_RUNTIME_DIR", "/run"},
    };
    makeDirectory(home + "/.local");
    for (const auto& d : directories) {
        const std::string path = home + d.below;
        makeDirectory(path);
        ::setenv(d.name, path.c_str(), 1);
    }
}

} // namespace

// The system's GL driver is loaded and unloaded with each window; once
// unloaded, its leaks would show as "<unknown module>" and no suppression
// could name them. Libraries stay loaded in the tests.
extern "C" int dlclose(void*)
{
    return 0;
}

// intercept_tls_get_addr=0: the leak checker's record of the dynamic TLS of
// loaded libraries can misread a block's start (it guesses the C library's
// layout from the block's page offset) and its own thread then crashes at
// exit, "Tracer caught signal 11", in a test that passed. Our code keeps no
// dynamic TLS; static TLS and the stacks are still scanned.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=1:intercept_tls_get_addr=0";
}

extern "C" const char* __lsan_default_options()
{
    return "suppressions=" TESSIVAR_LSAN_SUPPRESSIONS ":print_suppressions=0";
}

// ThreadSanitizer sees the software GL driver's own threads take and free
// their locks, but not the driver's code (it is not built with the
// sanitizer), and reports races between them in tests that passed. Nothing
// of ours shares those locks.
extern "C" const char* __tsan_default_suppressions()
{
    return "called_from_lib:swrast_dri.so\n";
}
