// The game as a player installs it: `cmake --install` into a fresh prefix,
// and the Debian package unpacked into a fresh root. Each tree holds the
// program under games/, the data it reads under share/games/tessivar/, the
// desktop's entries and icons, the manual page and the documents Debian's
// policy asks for, and nothing else of the build; the entries pass the
// desktop's own validators, the package passes lintian; and the installed
// program, started by its menu entry's command from another folder with a
// fresh home and no display, opens the main menu from the installed data
// and ends cleanly when told to close.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <poll.h>
#include <regex>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "../TextLines.h"

namespace fs = std::filesystem;

namespace {

const std::string kAppId = TESSIVAR_APP_ID;
const std::string kBuild = TESSIVAR_TEST_BUILD_DIR;
const std::string kVersion = TESSIVAR_VERSION;
const std::vector<std::string> kSearchPaths = {"arenas", "lua", "fonts", "sfx", "gfx"};

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A folder of the test's own under $TMPDIR, gone when the test ends.
class Scratch {
public:
    Scratch()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tessivar-install-XXXXXX";
        if (::mkdtemp(&pattern[0]))
            _dir = pattern;
    }
    ~Scratch()
    {
        std::error_code ignored;
        if (!_dir.empty())
            fs::remove_all(_dir, ignored);
    }
    const fs::path& dir() const { return _dir; }

private:
    fs::path _dir;
};

struct Ran {
    int status = -1; // the exit status, or 128 + the signal that ended it
    std::string output; // standard output and errors together
};

// Runs a program (looked up on the PATH) in `cwd`, with the environment
// `env` when given, else this one. One that runs past `seconds` is killed
// with everything it started (cpack's build, say).
Ran run(const std::vector<std::string>& argv, const fs::path& cwd = {}, const std::vector<std::string>* env = nullptr,
        int seconds = 300)
{
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    std::vector<char*> envp;
    if (env) {
        for (const std::string& entry : *env)
            envp.push_back(const_cast<char*>(entry.c_str()));
        envp.push_back(nullptr);
    }
    int out[2];
    Ran ran;
    if (::pipe(out) != 0)
        return ran;
    pid_t pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0);
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(out[1], STDERR_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        if (!cwd.empty() && ::chdir(cwd.c_str()) != 0)
            ::_exit(126);
        if (env)
            ::execvpe(args[0], args.data(), envp.data());
        else
            ::execvp(args[0], args.data());
        std::fprintf(stderr, "can't run %s: %s\n", args[0], std::strerror(errno));
        ::_exit(127);
    }
    ::close(out[1]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    char buffer[4096];
    for (;;) {
        pollfd ready{out[0], POLLIN, 0};
        if (::poll(&ready, 1, 100) > 0) {
            ssize_t n = ::read(out[0], buffer, sizeof buffer);
            if (n <= 0)
                break;
            ran.output.append(buffer, static_cast<size_t>(n));
        }
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << argv[0] << " ran past " << seconds << " s";
            ::kill(-pid, SIGKILL);
            ::kill(pid, SIGKILL);
            break;
        }
    }
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return ran;
}

// Every file of a tree (symbolic links too), relative to it.
std::set<std::string> filesUnder(const fs::path& root)
{
    std::set<std::string> files;
    if (!fs::is_directory(root))
        return files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (!entry.is_directory() || entry.is_symlink())
            files.insert(fs::relative(entry.path(), root).string());
    return files;
}

// A PNG's size from its header, {0, 0} for anything else.
std::pair<int, int> pngSize(const fs::path& path)
{
    const std::string head = readFile(path).substr(0, 24);
    if (head.size() < 24 || head.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || head.compare(12, 4, "IHDR") != 0)
        return {0, 0};
    auto word = [&](size_t at) {
        int value = 0;
        for (size_t i = at; i < at + 4; ++i)
            value = value * 256 + static_cast<unsigned char>(head[i]);
        return value;
    };
    return {word(16), word(20)};
}

// The keys of the menu entry's [Desktop Entry] group.
std::map<std::string, std::string> desktopEntry(const fs::path& path)
{
    std::map<std::string, std::string> keys;
    bool inGroup = false;
    for (const std::string& line : linesOf(readFile(path))) {
        if (!line.empty() && line[0] == '[')
            inGroup = line == "[Desktop Entry]";
        else if (inGroup && line.find('=') != std::string::npos)
            keys[line.substr(0, line.find('='))] = line.substr(line.find('=') + 1);
    }
    return keys;
}

// The command line of an Exec value, as a desktop runs it: first the escapes
// every value has (\\ for a backslash), then the words, double quotes
// keeping a word whole with \ before the characters they reserve, %% a %.
std::vector<std::string> execWords(const std::string& value)
{
    std::string text;
    for (size_t i = 0; i < value.size(); ++i)
        if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == '\\')
            text += value[i++];
        else
            text += value[i];
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, inWord = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (quoted && c == '\\' && i + 1 < text.size()) {
            word += text[++i];
        } else if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (c == ' ' && !quoted) {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else if (c == '%' && i + 1 < text.size() && text[i + 1] == '%') {
            word += text[++i];
            inWord = true;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(word);
    return words;
}

// What a file of the installed tree may be: the program; the data the game
// reads, by its five search paths; the manual page, the changelog and the
// copyright file; the desktop's entries and the icon at the icon theme's
// sizes. Anything else (a build file, a library, a tool) is not for players.
bool expectedInTree(const std::string& relative)
{
    static const std::vector<std::regex> kinds = [] {
        const std::string id = std::regex_replace(kAppId, std::regex("\\."), "\\.");
        return std::vector<std::regex>{
            std::regex("games/tessivar"),
            std::regex("share/games/tessivar/arenas/[^/]+\\.bin"),
            std::regex("share/games/tessivar/lua/[^/]+\\.lua"),
            std::regex("share/games/tessivar/fonts/(Asap-Bold\\.ttf|LICENSE_FONT)"),
            std::regex("share/games/tessivar/sfx/[^/]+\\.mp3"),
            std::regex("share/games/tessivar/gfx/[^/]+\\.(webp|json)"),
            std::regex("share/man/man6/tessivar\\.6\\.gz"),
            std::regex("share/doc/tessivar/(copyright|changelog\\.gz)"),
            std::regex("share/applications/" + id + "\\.desktop"),
            std::regex("share/metainfo/" + id + "\\.metainfo\\.xml"),
            std::regex("share/icons/hicolor/(48x48|64x64|128x128|256x256)/apps/" + id + "\\.png"),
            std::regex("share/icons/hicolor/scalable/apps/" + id + "\\.svg"),
        };
    }();
    return std::any_of(kinds.begin(), kinds.end(),
                       [&](const std::regex& kind) { return std::regex_match(relative, kind); });
}

// A gzip-compressed file's text, "" when it can't be read.
std::string unzipped(const fs::path& path)
{
    Ran gunzip = run({"gzip", "-dc", path.string()});
    return gunzip.status == 0 ? gunzip.output : "";
}

// The manual page and the changelog name the game's own version; the
// copyright file holds the menu font's licence word for word.
void checkDocuments(const fs::path& tree)
{
    const std::string manual = unzipped(tree / "share/man/man6/tessivar.6.gz");
    EXPECT_NE(manual.find("\n.TH TESSIVAR 6 "), std::string::npos) << manual.substr(0, 400);
    EXPECT_NE(manual.find("\"Tessivar " + kVersion + "\""), std::string::npos) << manual.substr(0, 400);
    for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "CONTROLS", "FILES", "ENVIRONMENT", "REPORTING BUGS"})
        EXPECT_NE(manual.find(std::string("\n.SH ") + section + "\n"), std::string::npos) << section;
    const std::string changelog = unzipped(tree / "share/doc/tessivar/changelog.gz");
    EXPECT_EQ(changelog.rfind("tessivar (" + kVersion + ") ", 0), 0u) << changelog;

    const std::string copyright = readFile(tree / "share/doc/tessivar/copyright");
    EXPECT_EQ(copyright.rfind("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n", 0), 0u);
    EXPECT_NE(copyright.find("\nLicense: OFL-1.1\n Copyright "), std::string::npos) << copyright;
    // Each line of the licence, as a paragraph holds it: indented, an empty
    // line written as a dot.
    const std::string licence = readFile(tree / "share/games/tessivar/fonts/LICENSE_FONT");
    std::string indented;
    for (std::string line : linesOf(licence)) {
        line.erase(line.find_last_not_of(" \t\r") + 1);
        indented += line.empty() ? " .\n" : " " + line + "\n";
    }
    indented.erase(indented.find_last_not_of(" .\n") + 1);
    EXPECT_GT(indented.size(), 4000u);
    EXPECT_NE(copyright.find(indented), std::string::npos) << "the font's licence, whole";
}

// The installed tree at `tree`, whose prefix the installed files name as
// `prefix` (the same folder for `cmake --install`, /usr in the package):
// exactly the expected files, the game's data as the build gives it to
// the game, valid desktop entries and every icon the menu entry names.
void checkInstalledTree(const fs::path& tree, const fs::path& prefix)
{
    const std::set<std::string> files = filesUnder(tree);
    ASSERT_FALSE(files.empty()) << tree;
    for (const std::string& file : files)
        EXPECT_TRUE(expectedInTree(file)) << "not for players: " << file;
    EXPECT_TRUE(files.count("games/tessivar"));
    fs::perms mode = fs::status(tree / "games/tessivar").permissions();
    EXPECT_NE(mode & fs::perms::others_exec, fs::perms::none) << "the program can be started by everyone";

    // The data under each search path, file for file what the build gives
    // the game to read.
    const fs::path data = tree / "share/games/tessivar";
    EXPECT_EQ(filesUnder(data).size(), [&] {
        size_t n = 0;
        for (const std::string& path : kSearchPaths)
            n += filesUnder(data / path).size();
        return n;
    }()) << "only the five search paths";
    for (const std::string& path : kSearchPaths) {
        SCOPED_TRACE(path);
        const std::set<std::string> installed = filesUnder(data / path);
        const std::set<std::string> built = filesUnder(fs::path(TESSIVAR_TEST_DATA_DIR) / path);
        EXPECT_FALSE(installed.empty());
        for (const std::string& file : built)
            EXPECT_TRUE(installed.count(file))
                << path << "/" << file << " is in the build's data folder but not installed (when no build step "
                << "makes it any more, delete it there)";
        for (const std::string& file : installed) {
            const fs::path source = fs::path(TESSIVAR_TEST_DATA_DIR) / path / file;
            EXPECT_TRUE(built.count(file)) << path << "/" << file << " is installed but not built";
            EXPECT_TRUE(!built.count(file) || readFile(data / path / file) == readFile(source))
                << path << "/" << file << " differs from the build's";
        }
    }
    EXPECT_TRUE(files.count("share/games/tessivar/fonts/LICENSE_FONT")) << "the font's licence goes with it";
    checkDocuments(tree);

    // The menu entry and the software-centre entry, as their validators see them.
    const fs::path entryPath = tree / "share/applications" / (kAppId + ".desktop");
    const fs::path metainfo = tree / "share/metainfo" / (kAppId + ".metainfo.xml");
    Ran entryCheck = run({"desktop-file-validate", entryPath.string()});
    std::cout << "desktop-file-validate " << entryPath.filename().string() << ": exit " << entryCheck.status
              << (entryCheck.output.empty() ? ", nothing to say\n" : ":\n" + entryCheck.output);
    EXPECT_EQ(entryCheck.status, 0) << entryCheck.output;
    EXPECT_EQ(entryCheck.output, "") << "not even a hint";
    Ran metainfoCheck = run({"appstreamcli", "validate", "--no-net", metainfo.string()});
    std::cout << "appstreamcli validate --no-net " << metainfo.filename().string() << ": exit "
              << metainfoCheck.status << "\n" << metainfoCheck.output;
    EXPECT_EQ(metainfoCheck.status, 0) << metainfoCheck.output;
    EXPECT_EQ(metainfoCheck.output.find("E: "), std::string::npos) << metainfoCheck.output;
    EXPECT_EQ(metainfoCheck.output.find("W: "), std::string::npos) << metainfoCheck.output;
    // The whole tree as a software centre reads it: the entry it launches, the icons.
    Ran treeCheck = run({"appstreamcli", "validate-tree", "--no-net", tree.string()});
    std::cout << "appstreamcli validate-tree --no-net: exit " << treeCheck.status << "\n" << treeCheck.output;
    EXPECT_EQ(treeCheck.status, 0) << treeCheck.output;
    const std::string meta = readFile(metainfo);
    EXPECT_NE(meta.find("<id>" + kAppId + "</id>"), std::string::npos);
    EXPECT_NE(meta.find("<launchable type=\"desktop-id\">" + kAppId + ".desktop</launchable>"), std::string::npos);
    // This release: the game's own version, a date and what it brings.
    std::smatch release;
    ASSERT_TRUE(std::regex_search(meta, release,
                                  std::regex(R"re(<release version="([^"]*)" date="([0-9]{4}-[0-9]{2}-[0-9]{2})">\s*)re"
                                             R"re(<description>\s*<p>[^<]+</p>)re")))
        << meta;
    EXPECT_EQ(release[1], kVersion);

    std::map<std::string, std::string> entry = desktopEntry(entryPath);
    EXPECT_EQ(entry["Type"], "Application");
    EXPECT_EQ(entry["Name"], "Tessivar");
    EXPECT_FALSE(entry["Comment"].empty());
    EXPECT_EQ(entry["Categories"], "Game;ArcadeGame;");
    EXPECT_EQ(entry["Terminal"], "false");
    EXPECT_EQ(execWords(entry["Exec"]), (std::vector<std::string>{(prefix / "games/tessivar").string()}))
        << entry["Exec"];

    // Every icon the entry names, at each size of the theme, drawn at that size.
    const std::string icon = entry["Icon"];
    ASSERT_EQ(icon, kAppId);
    const fs::path hicolor = tree / "share/icons/hicolor";
    for (int size : {48, 64, 128, 256}) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        const fs::path png = hicolor / folder / "apps" / (icon + ".png");
        EXPECT_TRUE(fs::is_regular_file(png)) << png;
        EXPECT_EQ(pngSize(png), std::make_pair(size, size)) << png;
    }
    const fs::path svg = hicolor / "scalable/apps" / (icon + ".svg");
    const std::string drawing = readFile(svg);
    EXPECT_NE(drawing.find("<svg"), std::string::npos) << svg;
    EXPECT_EQ(drawing.find("<text"), std::string::npos) << "lettering is drawn as paths";
}

// The installed program as its menu entry starts it, from a folder of its
// own with a fresh home and no display.
struct Play {
    int status = -1;
    std::string errors;
    bool reachedMainMenu = false;
    std::set<std::string> openData; // files of the installed data it held open at the menu
    std::set<std::string> saves;    // its save folder's files
    std::set<std::string> leftInWorkingFolder;
};

Play playInstalled(const std::vector<std::string>& command, const fs::path& scratch, const fs::path& data)
{
    Play play;
    const fs::path home = scratch / "home";
    const fs::path elsewhere = scratch / "elsewhere";
    for (const fs::path& dir : {home / ".local/share", home / ".config", home / ".cache", home / ".local/state",
                                home / "run", elsewhere})
        fs::create_directories(dir);
    fs::permissions(home / "run", fs::perms::owner_all);
    // Nothing of the build's or the tests' own settings: only a home, the
    // headless drivers and what the sanitizers read.
    std::vector<std::string> env = {
        "HOME=" + home.string(),
        "XDG_DATA_HOME=" + (home / ".local/share").string(),
        "XDG_CONFIG_HOME=" + (home / ".config").string(),
        "XDG_CACHE_HOME=" + (home / ".cache").string(),
        "XDG_STATE_HOME=" + (home / ".local/state").string(),
        "XDG_RUNTIME_DIR=" + (home / "run").string(),
        "SDL_VIDEODRIVER=offscreen",
        "SDL_AUDIODRIVER=dummy",
        "TESSIVAR_MESSAGEBOX_STDERR=1",
        "PATH=/usr/bin:/bin",
    };
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "TMPDIR"})
        if (const char* value = std::getenv(name))
            env.push_back(std::string(name) + "=" + value);
    std::vector<char*> envp;
    for (const std::string& entry : env)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    std::vector<char*> args;
    for (const std::string& arg : command)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    const fs::path errorsPath = scratch / "errors.txt";
    const fs::path saves = home / ".local/share/tessivar";
    int errors = ::open(errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    pid_t pid = ::fork();
    if (pid == 0) {
        if (errors < 0 || ::chdir(elsewhere.c_str()) != 0)
            ::_exit(126);
        ::dup2(errors, STDOUT_FILENO);
        ::dup2(errors, STDERR_FILENO);
        ::execve(args[0], args.data(), envp.data());
        ::_exit(127);
    }
    ::close(errors);
    if (pid < 0) {
        ADD_FAILURE() << "fork failed";
        return play;
    }
    // The main menu reads the best scores as it opens, which writes the
    // missing score files: the game is there.
    auto ended = [&](int& status) { return ::waitpid(pid, &status, WNOHANG) == pid; };
    int status = 0;
    bool over = false;
    for (int waited = 0; waited < 90000 && !(over = ended(status)); waited += 100) {
        std::error_code error;
        for (const auto& file : fs::directory_iterator(saves, error))
            if (file.path().filename().string().rfind("status_", 0) == 0)
                play.reachedMainMenu = true;
        if (play.reachedMainMenu)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!over) {
        // What it reads as it runs (its font, its music) is read from the
        // installed tree, not from the build it was made in.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        std::error_code error;
        const std::string dataFolder = fs::canonical(data, error).string() + "/";
        for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
            std::error_code unreadable;
            const std::string target = fs::read_symlink(fd.path(), unreadable).string();
            if (!unreadable && target.rfind(dataFolder, 0) == 0)
                play.openData.insert(target.substr(dataFolder.size()));
        }
        // Told to end as the desktop does at logout, which the game takes
        // as it takes its window's close button.
        ::kill(pid, SIGTERM);
        for (int waited = 0; !(over = ended(status)); waited += 100) {
            if (waited >= 60000) {
                ADD_FAILURE() << "the game did not end";
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    play.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    play.errors = readFile(errorsPath);
    play.saves = filesUnder(saves);
    play.leftInWorkingFolder = filesUnder(elsewhere);
    return play;
}

void checkPlays(const std::vector<std::string>& command, const fs::path& scratch, const fs::path& data)
{
    Play play = playInstalled(command, scratch, data);
    EXPECT_TRUE(play.reachedMainMenu) << play.errors;
    EXPECT_EQ(play.status, 0) << play.errors;
    EXPECT_TRUE(play.openData.count("fonts/Asap-Bold.ttf"))
        << "the menu's font is read from the installed tree; open there: " << play.openData.size();
    for (const std::string& file : play.saves)
        EXPECT_EQ(file.rfind("crash-", 0), std::string::npos) << file;
    EXPECT_TRUE(play.leftInWorkingFolder.empty()) << "the game writes only into its save folder";
    // Nothing it read was unreadable: an image, a sound or the font that
    // can't be read is named on its errors.
    for (const std::string& line : linesOf(play.errors))
        EXPECT_TRUE(line.find("not found") == std::string::npos && line.find("an't ") == std::string::npos
                    && line.find("rror") == std::string::npos)
            << line;
}

TEST(InstallTest, APrefixGetsTheGameWithItsMenuEntryAndIconAndNothingOfTheBuild)
{
    Scratch scratch;
    ASSERT_FALSE(scratch.dir().empty());
    // A prefix with a space in it: the menu entry's command must quote it.
    const fs::path prefix = scratch.dir() / "games prefix";
    Ran install = run({TESSIVAR_CMAKE, "--install", kBuild, "--prefix", prefix.string()});
    ASSERT_EQ(install.status, 0) << install.output;

    checkInstalledTree(prefix, prefix);
    if (HasFatalFailure())
        return;
    const fs::path entry = prefix / "share/applications" / (kAppId + ".desktop");
    const std::vector<std::string> command = execWords(desktopEntry(entry)["Exec"]);
    checkPlays(command, scratch.dir(), prefix / "share/games/tessivar");
}

#if TESSIVAR_TEST_PACKAGE

// The libraries the program links (its NEEDED entries).
std::vector<std::string> linkedLibraries(const fs::path& program)
{
    std::vector<std::string> libraries;
    std::regex needed(R"(^\s*NEEDED\s+(\S+))");
    for (const std::string& line : linesOf(run({"objdump", "-p", program.string()}).output)) {
        std::smatch found;
        if (std::regex_search(line, found, needed))
            libraries.push_back(found[1]);
    }
    return libraries;
}

// The package that gives this machine's architecture a library (not the
// same library of another architecture: libc6-i386's libm.so.6, say).
std::string packageOf(const std::string& library)
{
    static const std::string multiarch = [] {
        std::string name = run({"dpkg-architecture", "-qDEB_HOST_MULTIARCH"}).output;
        return name.substr(0, name.find('\n'));
    }();
    Ran owner = run({"dpkg-query", "-S", "*/" + multiarch + "/" + library});
    const std::vector<std::string> lines = linesOf(owner.output);
    if (owner.status != 0 || lines.empty())
        return "";
    // "libc6:amd64: /lib/x86_64-linux-gnu/libm.so.6"
    return lines[0].substr(0, lines[0].find_first_of(":,"));
}

// The notes lintian may still give the package (all at the levels "I" and
// "P", below warnings), each for a reason of its own. Any error or
// warning, and any other note, fails.
const std::map<std::string, std::string> kAcceptedLintianNotes = {
    // Debian packages no Asap font: the game brings the one file it draws
    // its menus with, in its own data folder, rather than putting a font
    // into every program's font list.
    {"font-in-non-font-package", "the menu font is the game's own copy"},
    {"font-outside-font-dir", "the menu font is the game's own copy"},
    // The data is most of the package. A second, architecture-independent
    // package for it saves space only in an archive that carries several
    // architectures; the game is installed from one package.
    {"arch-dep-package-has-big-usr-share", "one package for the game and its data"},
};

// lintian, with the pedantic notes, on the package: no error, no warning.
void checkLintian(const fs::path& deb, const fs::path& scratch)
{
    // Its own home: nothing of this machine's lintian settings, nothing
    // written outside the test's folder.
    const fs::path home = scratch / "lintian-home";
    fs::create_directories(home);
    const char* path = std::getenv("PATH");
    std::vector<std::string> env = {"HOME=" + home.string(), "PATH=" + std::string(path ? path : "/usr/bin:/bin"),
                                    "LC_ALL=C.UTF-8", "TMPDIR=" + scratch.string()};
    Ran lintian = run({"lintian", "--no-cfg", "-I", "--pedantic", "--fail-on", "error,warning", deb.string()}, {},
                      &env);
    std::cout << "lintian -I --pedantic " << deb.filename().string() << ": exit " << lintian.status
              << (lintian.output.empty() ? ", nothing to say\n" : ":\n" + lintian.output);
    EXPECT_EQ(lintian.status, 0) << lintian.output;
    // "I: tessivar: font-outside-font-dir [usr/share/...]" (its other lines
    // are about itself: that it runs as root, say)
    const std::regex hint(R"(^([A-Z]): [^:]+: ([a-z0-9.+-]+))");
    for (const std::string& line : linesOf(lintian.output)) {
        std::smatch found;
        if (!std::regex_search(line, found, hint))
            continue;
        EXPECT_TRUE(found[1] != "E" && found[1] != "W") << line;
        const auto accepted = kAcceptedLintianNotes.find(found[2]);
        if (accepted == kAcceptedLintianNotes.end())
            ADD_FAILURE() << "a note no reason was given for: " << line;
        else
            std::cout << "  " << found[2] << " stays: " << accepted->second << "\n";
    }
}

TEST(PackageTest, TheDebianPackageDependsOnWhatTheProgramLinksAndPlaysFromItsOwnTree)
{
    Scratch scratch;
    ASSERT_FALSE(scratch.dir().empty());
    Ran pack = run({TESSIVAR_CPACK, "-G", "DEB", "--config", kBuild + "/CPackConfig.cmake", "-B",
                    (scratch.dir() / "package").string()});
    ASSERT_EQ(pack.status, 0) << pack.output;
    std::vector<fs::path> debs;
    for (const auto& file : fs::directory_iterator(scratch.dir() / "package"))
        if (file.path().extension() == ".deb")
            debs.push_back(file.path());
    ASSERT_EQ(debs.size(), 1u) << pack.output;
    const fs::path deb = debs[0];

    // Its control fields and its contents, for the record.
    Ran fields = run({"dpkg-deb", "--info", deb.string()});
    ASSERT_EQ(fields.status, 0) << fields.output;
    Ran contents = run({"dpkg-deb", "--contents", deb.string()});
    ASSERT_EQ(contents.status, 0) << contents.output;
    std::cout << deb.filename().string() << ", " << fs::file_size(deb) << " bytes\n" << fields.output;
    std::cout << linesOf(contents.output).size() << " entries, the first:\n";
    for (const std::string& line : linesOf(contents.output.substr(0, 1200)))
        std::cout << "  " << line << "\n";

    checkLintian(deb, scratch.dir());

    auto field = [&](const std::string& name) {
        return run({"dpkg-deb", "--field", deb.string(), name}).output;
    };
    EXPECT_EQ(field("Package"), "tessivar\n");
    EXPECT_EQ(field("Version"), kVersion + "\n");
    EXPECT_EQ(field("Section"), "games\n");
    EXPECT_EQ(field("Architecture"), run({"dpkg", "--print-architecture"}).output);
    for (const std::string& line : linesOf(contents.output))
        EXPECT_NE(line.find(" root/root "), std::string::npos) << line;

    // Every library the program links comes from a package it depends on,
    // and none of the build's development packages is among them.
    std::string depends = field("Depends");
    EXPECT_EQ(depends.find("-dev"), std::string::npos) << depends;
    std::set<std::string> dependsOn;
    // "libc6 (>= 2.35), libgl1 | libgl1-alt" gives libc6, libgl1, libgl1-alt.
    const std::regex separator(R"(\s*(\([^)]*\))?\s*(,|\||$)\s*)");
    for (const std::string& item : linesOf(std::regex_replace(depends, separator, "\n")))
        if (!item.empty())
            dependsOn.insert(item);
    const fs::path built = fs::path(kBuild) / "tessivar";
    const std::vector<std::string> libraries = linkedLibraries(built);
    EXPECT_GE(libraries.size(), 5u) << "SDL and its companions at least";
    for (const std::string& library : libraries) {
        std::string package = packageOf(library);
        EXPECT_FALSE(package.empty()) << library << " comes from no package here";
        EXPECT_TRUE(package.empty() || dependsOn.count(package)) << library << " (" << package << ") in " << depends;
    }
    EXPECT_TRUE(dependsOn.count("libgl1")) << "SDL opens the OpenGL library by itself: " << depends;

    // Unpacked, as dpkg puts it in place: everything under /usr.
    const fs::path root = scratch.dir() / "root";
    Ran unpack = run({"dpkg-deb", "--extract", deb.string(), root.string()});
    ASSERT_EQ(unpack.status, 0) << unpack.output;
    std::set<std::string> top;
    for (const auto& entry : fs::directory_iterator(root))
        top.insert(entry.path().filename().string());
    EXPECT_EQ(top, (std::set<std::string>{"usr"}));
    checkInstalledTree(root / "usr", "/usr");
    if (HasFatalFailure())
        return;
    // Built with the stack's guard (lintian looks at the other hardening).
    Ran symbols = run({"objdump", "-T", (root / "usr/games/tessivar").string()});
    EXPECT_NE(symbols.output.find("__stack_chk_fail"), std::string::npos) << "no function has the stack's guard";
    // The menu entry starts /usr/games/tessivar, which is here under the root.
    checkPlays({(root / "usr/games/tessivar").string()}, scratch.dir(), root / "usr/share/games/tessivar");
}

#endif

} // namespace
