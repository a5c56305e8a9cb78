// arena_packer ARENA.json [SCRIPT.lua] OUT.bin
//
// Packs an authored arena into the archive the game reads (see
// ArenaPacker.h). Used by the data build; exits non-zero with a message
// when the arena can't be packed.

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/arenapack/ArenaPacker.h"

namespace {

bool readFile(const char* path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return !in.bad();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: %s ARENA.json [SCRIPT.lua] OUT.bin\n", argv[0]);
        return 2;
    }
    std::string document;
    if (!readFile(argv[1], document)) {
        std::fprintf(stderr, "%s: can't read %s\n", argv[0], argv[1]);
        return 1;
    }
    std::string script;
    if (argc == 4 && !readFile(argv[2], script)) {
        std::fprintf(stderr, "%s: can't read %s\n", argv[0], argv[2]);
        return 1;
    }
    std::string error;
    if (!arenapack::packArena(document, argc == 4 ? &script : nullptr, argv[argc - 1], error)) {
        std::fprintf(stderr, "%s: %s: %s\n", argv[0], argv[1], error.c_str());
        return 1;
    }
    return 0;
}
