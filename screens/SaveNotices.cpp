#include "screens/SaveNotices.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <optional>

#include "Director.h"
#include "Scheduler.h"
#include "app/ScoreRecords.h"
#include "menu/BioMenu.h"
#include "menu/BioNotificationManager.h"
#include "menu/MenuWidgets.h"
#include "resources/Levels.h"
#include "screens/TessivarMenuScene.h"

namespace {

using Notice = SettingsStore::Notice;

// A notice waiting for a menu screen, or up on one.
struct Waiting {
    std::string text;
    std::optional<Notice> notice; // none for a folder that can't be written
    // Best scores set aside: the titles of their levels and their folder.
    std::vector<std::string> levels;
    std::string folder;
};

struct Notices {
    std::deque<Waiting> waiting; // the front one is up while page is set
    TessivarMenuScene* scene = nullptr; // where the front one is up; compared, not owned
    BioMenu* page = nullptr;
};

Notices& notices()
{
    static Notices all;
    return all;
}

// The waiter runs every frame while a notice waits or is up.
int waiter;
const char* const kWaiterKey = "save_notices";

std::string folderForPlayer(const std::string& folder)
{
    const char* home = std::getenv("HOME");
    std::string prefix = home && home[0] == '/' ? std::string(home) : std::string();
    if (!prefix.empty() && prefix.back() != '/')
        prefix += '/';
    if (!prefix.empty() && folder.compare(0, prefix.size(), prefix) == 0)
        return "~/" + folder.substr(prefix.size());
    return folder;
}

std::string folderOf(const std::string& path)
{
    return path.substr(0, path.rfind('/') + 1);
}

// The title of the level whose record was kept aside as `backup`; "" for
// a record of no level.
std::string levelOfRecord(const std::string& backup)
{
    const std::string name = backup.substr(backup.rfind('/') + 1);
    for (World* world : {&WORLD_TUTORIAL, &WORLD_FUYAMATA, &WORLD_HIZURAKU, &WORLD_SOLUMERI, &WORLD_OPTIBERI})
        for (Level* level : world->getLevels()) {
            const std::string file = "status_" + rotateKeyName(level->getStorageKey()) + ".damaged-";
            if (name.compare(0, file.size(), file) == 0)
                return level->getTitle();
        }
    return "";
}

// Whether the scene can take a notice now: on screen, its menus at rest
// with a page of its own on top, no toast playing or waiting.
bool readyForNotice(TessivarMenuScene* scene)
{
    if (!scene || !scene->ready || scene->getStateId() != BioMenuStateId::Idle || scene->menuStack.empty() ||
        BioMenuScene::isSceneChanging())
        return false;
    if (scene->getTopMenu()->overlay)
        return false;
    BioNotificationManager* toasts = scene->notificationManager;
    return toasts && !toasts->paused && !toasts->current && toasts->queue.empty();
}

void stopWaiting()
{
    cocos2d::Director::getInstance()->getScheduler()->unschedule(kWaiterKey, &waiter);
}

// Each frame: the notice up is read once its page has closed; then the
// next one goes up when a menu screen is ready for it.
void tick(float)
{
    Notices& all = notices();
    auto* running = dynamic_cast<TessivarMenuScene*>(cocos2d::Director::getInstance()->getRunningScene());
    if (all.page) {
        // The scene is looked at only while it runs: nothing else can take
        // its place while a notice is up, short of the game ending.
        if (running != all.scene || running->getStateId() != BioMenuStateId::Idle)
            return;
        const std::list<BioMenu*>& stack = running->menuStack;
        if (std::find(stack.begin(), stack.end(), all.page) != stack.end())
            return;
        const std::optional<Notice> read = all.waiting.front().notice;
        all.waiting.pop_front();
        all.page = nullptr;
        all.scene = nullptr;
        if (read)
            SettingsStore::acknowledgeNotice(*read);
    }
    if (all.waiting.empty()) {
        stopWaiting();
        return;
    }
    if (!readyForNotice(running))
        return;
    all.scene = running;
    all.page = makeNoticeMenu(running, all.waiting.front().text);
    running->showMenu(all.page, nullptr, true, BioInputSource::None);
}

void wait(Waiting waiting)
{
    Notices& all = notices();
    // Best scores set aside together are one notice.
    const bool shownFront = all.page != nullptr && all.waiting.size() == 1;
    if (!waiting.levels.empty() && !all.waiting.empty() && !shownFront && !all.waiting.back().levels.empty()) {
        Waiting& last = all.waiting.back();
        last.levels.push_back(waiting.levels.front());
        last.text = damagedRecordsText(last.levels, last.folder);
    } else {
        all.waiting.push_back(std::move(waiting));
    }
    cocos2d::Scheduler* scheduler = cocos2d::Director::getInstance()->getScheduler();
    if (!scheduler->isScheduled(kWaiterKey, &waiter))
        scheduler->schedule(tick, &waiter, 0.0f, false, kWaiterKey);
}

void hear(const Notice& notice)
{
    Waiting waiting;
    waiting.notice = notice;
    if (notice.kind == Notice::Kind::RecordKeptAside) {
        const std::string level = levelOfRecord(notice.path);
        if (!level.empty()) {
            waiting.levels = {level};
            waiting.folder = folderOf(notice.path);
            waiting.text = damagedRecordsText(waiting.levels, waiting.folder);
            wait(std::move(waiting));
            return;
        }
    }
    waiting.text = saveNoticeText(notice);
    wait(std::move(waiting));
}

} // namespace

std::string writeFailureText(const std::string& folder)
{
    return folder.empty() ? "Progress can't be saved: there is no folder to keep it in."
                          : "Progress can't be saved: " + folderForPlayer(folder) + " can't be written.";
}

std::string saveNoticeText(const Notice& notice)
{
    switch (notice.kind) {
    case Notice::Kind::TemporaryFolder:
        return "Progress is kept in " + folderForPlayer(notice.path) +
               " for now: it will be lost when the computer restarts.";
    case Notice::Kind::SettingsKeptAside:
        return "Settings file was damaged: kept aside as " + folderForPlayer(notice.path) + "; " +
               (notice.valuesKept ? "the settings it could not hold are back to their defaults."
                                  : "settings are back to their defaults.");
    case Notice::Kind::RecordKeptAside:
        return "A best score file was damaged: kept aside as " + folderForPlayer(notice.path) +
               "; that best score is back to 0.";
    }
    return "";
}

std::string damagedRecordsText(const std::vector<std::string>& levels, const std::string& folder)
{
    std::string names;
    for (size_t i = 0; i < levels.size(); ++i)
        names += (i == 0 ? "" : i + 1 == levels.size() ? " and " : ", ") + levels[i];
    const std::string where = folderForPlayer(folder);
    if (levels.size() == 1)
        return "Best score of " + names + " was damaged: its file is kept aside in " + where +
               "; that best score is back to 0.";
    return "Best scores of " + names + " were damaged: their files are kept aside in " + where +
           "; those best scores are back to 0.";
}

void installSaveNotices()
{
    // A fresh start: nothing of an earlier profile waits or stands up.
    stopWaiting();
    notices() = Notices();
    SettingsStore::setWriteFailureHandler([](const std::string& folder) {
        Waiting waiting;
        waiting.text = writeFailureText(folder);
        wait(std::move(waiting));
    });
    SettingsStore::setNoticeHandler(hear);
}

BioMenu* shownSaveNotice(TessivarMenuScene* scene)
{
    const Notices& all = notices();
    return all.page && all.scene == scene ? all.page : nullptr;
}
