// Shared by every fuzz target: libFuzzer calls LLVMFuzzerInitialize once
// before the first input, and the seed runner does the same.
//
// The game's log is quiet here: the parsers log every odd entry they skip
// ("Unsupported type ..."), which over millions of inputs buries the one
// report that matters. The log writes through stdio's stderr, which now goes
// nowhere; the sanitizers' reports and libFuzzer's own lines go to the file
// descriptor itself and still show. TESSIVAR_FUZZ_LOG=1 keeps the log.
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const char* keep = std::getenv("TESSIVAR_FUZZ_LOG");
    if (!(keep && *keep && *keep != '0')) {
        if (std::FILE* nowhere = std::fopen("/dev/null", "w"))
            stderr = nowhere;
    }
    return 0;
}
