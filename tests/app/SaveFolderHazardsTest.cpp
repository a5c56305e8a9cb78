// Hostile save folders, through the real settings store, best-score records
// and single-copy guard: a save past the process's file-size limit, and
// things planted where the lock file goes. Each has a clear outcome: the
// game goes on, nothing of the player's is lost, no temporary file stays,
// and a second copy of the game is still refused where a lock can be had.

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <pwd.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "AppFixture.h"
#include "CrashHandler.h"
#include "SaveFolderLock.h"
#include "app/ScoreRecords.h"
#include "app/SettingsStore.h"
#include "app/Startup.h"

namespace {

namespace fs = std::filesystem;
using platform::SaveFolderLock;

// Files written beyond `bytes` fail while it lasts, as under `ulimit -f`.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &_saved);
        rlimit tight = _saved;
        tight.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &tight);
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &_saved); }

private:
    rlimit _saved{};
};

const char* lockText(SaveFolderLock lock)
{
    switch (lock) {
    case SaveFolderLock::Held: return "held";
    case SaveFolderLock::HeldElsewhere: return "held elsewhere";
    case SaveFolderLock::Unavailable: return "unavailable";
    case SaveFolderLock::NotWritable: return "not writable";
    }
    return "?";
}

class SaveFolderHazardsTest : public ProfileFixture {
protected:
    void TearDown() override
    {
        platform::lockSaveFolder(""); // lets go of the last folder
        SettingsStore::setWriteFailureHandler(nullptr);
        ProfileFixture::TearDown();
    }

    // A save folder of its own for each case, as the game finds it.
    std::string useFolder(const std::string& name)
    {
        const std::string folder = profileDir() + "/" + name;
        fs::create_directory(folder);
        setenv("TESSIVAR_WRITABLE_PATH", folder.c_str(), 1);
        cocos2d::UserDefault::destroyInstance();
        cocos2d::FileUtils::destroyInstance();
        return folder;
    }

    // Every entry of the folder, with a regular file's content.
    static std::map<std::string, std::string> contents(const std::string& folder)
    {
        std::map<std::string, std::string> found;
        for (const auto& entry : fs::directory_iterator(folder)) {
            const fs::file_status status = fs::symlink_status(entry.path());
            found[entry.path().filename().string()]
                = fs::is_regular_file(status) ? readFile(entry.path().string()) : "(not a file)";
        }
        return found;
    }

    // Starts the real game on the folder: true when it refuses to run,
    // saying another copy is running. One that runs is ended and counts
    // as let in.
    bool secondCopyRefused(const std::string& folder)
    {
        const std::string errorsPath = profileDir() + "/second-copy-errors.txt";
        pid_t pid = ::fork();
        if (pid == 0) {
            int errors = ::open(errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(errors, STDERR_FILENO);
            ::setenv("TESSIVAR_WRITABLE_PATH", folder.c_str(), 1);
            ::setenv("TESSIVAR_RESOURCE_ROOT", TESSIVAR_TEST_DATA_DIR, 1);
            ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            ::setenv("TESSIVAR_MESSAGEBOX_STDERR", "1", 1);
            ::execl(TESSIVAR_GAME_PROGRAM, TESSIVAR_GAME_PROGRAM, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        for (int waited = 0; ::waitpid(pid, &status, WNOHANG) != pid; waited += 20) {
            if (waited >= 30000) {
                ::kill(pid, SIGTERM);
                ::waitpid(pid, &status, 0);
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return WIFEXITED(status) && WEXITSTATUS(status) == 255
            && readFile(errorsPath).find("Tessivar is already running.") != std::string::npos;
    }

    // Runs `step` on a folder this process can't write to, with standard
    // error going to `errors`; its result below 20, or 20 and up when it
    // could not run. Root writes anywhere, so as root it is run in a child
    // as a user without an account, for whom the folder is read-only.
    static int asReader(const std::string& folder, const std::string& errors, const std::function<int()>& step)
    {
        ::chmod(folder.c_str(), 0555);
        ::chmod(fs::path(folder).parent_path().c_str(), 0755);
        const int out = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        ::fchmod(out, 0666);
        uid_t nobody = 2147480001;
        while (::getpwuid(nobody))
            ++nobody;
        pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(out, STDERR_FILENO);
            if (::geteuid() == 0 && (::setgid(nobody) != 0 || ::setuid(nobody) != 0))
                ::_exit(20);
            ::_exit(step());
        }
        ::close(out);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ::chmod(folder.c_str(), 0700);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 21;
    }

    // The guard on a folder this process can't write to.
    SaveFolderLock lockReadOnly(const std::string& folder)
    {
        const int outcome = asReader(folder, profileDir() + "/lock-errors.txt",
                                     [&folder] { return static_cast<int>(platform::lockSaveFolder(folder)); });
        return outcome < 20 ? static_cast<SaveFolderLock>(outcome) : SaveFolderLock::Unavailable;
    }
};

} // namespace

TEST_F(SaveFolderHazardsTest, EveryHazardEndsCleanlyAndKeepsThePlayersData)
{
    // The game's own start-up step: a write past the limit fails instead of
    // ending the process.
    ASSERT_TRUE(platform::ignoreFileSizeLimitSignal());

    struct Outcome {
        std::optional<bool> saved;            // the save reached its file
        std::optional<bool> told;             // the player heard progress can't be saved
        std::optional<std::string> lock;      // what the guard made of the folder
        std::optional<bool> secondCopyRefused;
        std::optional<fs::file_type> keptAside; // what was moved off the lock's path
    };
    struct Case {
        const char* what;
        // Makes the hazard in the folder (its earlier saves are in place).
        std::function<void(const std::string& folder)> plant;
        std::function<Outcome(const std::string& folder)> act;
        Outcome expected;
    };
    // Each case's best score is its own, under a key no level uses.
    int row = 0;
    auto recordKey = [&row] { return "grp.tessivar.hazard_" + std::to_string(row) + ".bin"; };
    // A setting far larger than the limit below, and a best score larger
    // than the smallest record.
    const std::string longName(4000, 'n');
    bool named = false; // this case set the long name
    auto saveSettings = [&](const std::string&) {
        Outcome outcome;
        named = true;
        bool told = false;
        SettingsStore::setWriteFailureHandler([&told](const std::string&) { told = true; });
        {
            FileSizeLimit limit(64);
            outcome.saved = SettingsStore::setString("player_name", longName);
        }
        outcome.told = told;
        return outcome;
    };
    auto saveRecord = [&](const std::string& folder) {
        Outcome outcome;
        bool told = false;
        SettingsStore::setWriteFailureHandler([&told](const std::string&) { told = true; });
        const std::string file = folder + "/status_" + rotateKeyName(recordKey());
        const std::string earlier = readFile(file);
        {
            FileSizeLimit limit(4);
            ScoreRecords::submitIfHigher(1234567, recordKey());
        }
        outcome.saved = readFile(file) != earlier;
        outcome.told = told;
        return outcome;
    };
    auto takeLock = [&](const std::string& folder) {
        Outcome outcome;
        outcome.lock = lockText(platform::lockSaveFolder(folder));
        outcome.secondCopyRefused = secondCopyRefused(folder);
        std::vector<std::string> kept;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().filename().string().rfind(std::string(platform::kSaveFolderLockName) + ".damaged-", 0) == 0)
                kept.push_back(entry.path().string());
        if (kept.size() == 1)
            outcome.keptAside = fs::symlink_status(kept[0]).type();
        return outcome;
    };
    auto plantAtLock = [](void (*make)(const std::string&)) {
        return [make](const std::string& folder) {
            make(folder + "/" + platform::kSaveFolderLockName);
        };
    };

    std::vector<Case> cases = {
        {"a settings save past the file-size limit", [](const std::string&) {}, saveSettings,
         {false, true, {}, {}, {}}},
        {"a best-score save past the file-size limit", [](const std::string&) {}, saveRecord,
         {false, true, {}, {}, {}}},
        {"nothing at the lock's path", [](const std::string&) {}, takeLock, {{}, {}, "held", true, {}}},
        {"a lock file left by an earlier run", plantAtLock([](const std::string& path) { writeFile(path, ""); }),
         takeLock, {{}, {}, "held", true, {}}},
        {"a read-only folder", [](const std::string&) {},
         [&](const std::string& folder) {
             Outcome outcome;
             outcome.lock = lockText(lockReadOnly(folder));
             return outcome;
         },
         {{}, {}, "not writable", {}, {}}},
    };
    // A directory, a FIFO and a link (to an endless device) where the lock
    // goes; and a link to a file that is not there, which must not be made.
    for (const SpecialFile& special : specialFiles())
        cases.push_back({special.what, plantAtLock(special.make), takeLock, {{}, {}, "held", true, special.type}});
    cases.push_back({"a link to nowhere",
                     plantAtLock([](const std::string& path) { fs::create_symlink(path + ".target", path); }),
                     takeLock, {{}, {}, "held", true, fs::file_type::symlink}});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++row;
        named = false;
        const std::string folder = useFolder("case" + std::to_string(row));
        // The player's earlier saves: settings and a best score.
        ASSERT_TRUE(SettingsStore::setInt("plasma_count", 120));
        ScoreRecords::ensureLoaded(false, recordKey());
        ScoreRecords::submitIfHigher(77, recordKey());
        c.plant(folder);
        if (fs::exists(folder + "/" + platform::kSaveFolderLockName + "/"))
            writeFile(folder + "/" + platform::kSaveFolderLockName + "/kept.txt", "whatever was in it");
        const std::map<std::string, std::string> before = contents(folder);

        const Outcome outcome = c.act(folder);
        EXPECT_EQ(outcome.saved, c.expected.saved);
        EXPECT_EQ(outcome.told, c.expected.told);
        EXPECT_EQ(outcome.lock, c.expected.lock);
        EXPECT_EQ(outcome.secondCopyRefused, c.expected.secondCopyRefused);
        EXPECT_EQ(outcome.keptAside, c.expected.keptAside);

        // Nothing half-written stays, and every earlier save is as it was.
        const std::map<std::string, std::string> after = contents(folder);
        for (const auto& entry : after)
            EXPECT_EQ(entry.first.find(".tmp."), std::string::npos) << entry.first;
        for (const auto& entry : before) {
            if (entry.first == platform::kSaveFolderLockName && c.expected.keptAside)
                continue; // moved aside, checked above
            ASSERT_EQ(after.count(entry.first), 1u) << entry.first;
            EXPECT_EQ(after.at(entry.first), entry.second) << entry.first;
        }
        // A moved directory keeps what was in it; a link to nowhere stays so.
        for (const auto& entry : after) {
            if (entry.first.rfind(std::string(platform::kSaveFolderLockName) + ".damaged-", 0) != 0)
                continue;
            if (fs::is_directory(fs::symlink_status(folder + "/" + entry.first))) {
                EXPECT_EQ(readFile(folder + "/" + entry.first + "/kept.txt"), "whatever was in it");
            }
        }
        EXPECT_FALSE(fs::exists(fs::symlink_status(folder + "/" + platform::kSaveFolderLockName + ".target")));
        // The game goes on: the next save reaches the disk, with anything
        // that failed before.
        EXPECT_TRUE(SettingsStore::setInt("plasma_count", 121));
        cocos2d::UserDefault::destroyInstance();
        EXPECT_EQ(SettingsStore::getInt("plasma_count", 0), 121);
        EXPECT_EQ(SettingsStore::getString("player_name", "") == longName, named)
            << "a setting that failed to save is kept for the next write";
    }
}

// A save folder that has become read-only, with or without its lock file:
// the game still starts on it, the terminal says the folder can't be
// written (not that another copy might use it), and the player is to be
// told on screen.
TEST_F(SaveFolderHazardsTest, AReadOnlyFolderIsToldAsOneThatCantBeWritten)
{
    for (bool withLockFile : {false, true}) {
        SCOPED_TRACE(withLockFile ? "its lock file made earlier" : "no lock file yet");
        const std::string folder = useFolder(withLockFile ? "locked" : "bare");
        ASSERT_TRUE(SettingsStore::setInt("plasma_count", 120));
        if (withLockFile)
            writeFile(folder + "/" + platform::kSaveFolderLockName, "");
        const std::string errors = profileDir() + "/claim-errors.txt";
        const int outcome = asReader(folder, errors, [] {
            bool told = false;
            SettingsStore::setWriteFailureHandler([&told](const std::string&) { told = true; });
            const bool runs = claimSaveFolder();
            return (runs ? 1 : 0) + (told ? 2 : 0);
        });
        EXPECT_EQ(outcome, 3) << "the game runs (1) and the player is told (2)";
        const std::string said = readFile(errors);
        EXPECT_NE(said.find("The save folder " + folder + "/ can't be written (Permission denied): progress will "
                            "not be saved"),
                  std::string::npos)
            << said;
        EXPECT_EQ(said.find("another copy"), std::string::npos) << said;
        cocos2d::UserDefault::destroyInstance();
        EXPECT_EQ(SettingsStore::getInt("plasma_count", 0), 120) << "the saves stay as they were";
    }
}
