#include "menu/BioNotificationManager.h"

#include <utility>

#include "Node.h"

using StateId = BioNotificationStateId;

BioNotificationManager::BioNotificationManager(cocos2d::Node* hostNode, std::string scheduleKey)
    : host(hostNode), key(std::move(scheduleKey))
{
    host->retain();
    buildStates();
    machine.setListener(this);
    machine.setState(StateId::Idle);
    host->schedule([this](float dt) { machine.update(dt); }, key);
}

BioNotificationManager::~BioNotificationManager()
{
    host->unschedule(key);
    delete current;
    current = nullptr;
    clear();
    host->release();
}

void BioNotificationManager::push(BioNotification* notification, bool urgent, bool skip)
{
    if (!notification)
        return;
    if (!urgent) {
        queue.push_back(notification);
        return;
    }
    queue.push_front(notification);
    if (current)
        skipCurrent = skip;
}

void BioNotificationManager::removeIf(std::function<bool(BioNotification*)> predicate)
{
    for (auto it = queue.begin(); it != queue.end();) {
        if (predicate(*it)) {
            delete *it;
            it = queue.erase(it);
        } else {
            ++it;
        }
    }
}

void BioNotificationManager::clear()
{
    // Taken out first: a toast's onRemoved may look at the queue.
    std::list<BioNotification*> waiting;
    waiting.swap(queue);
    for (BioNotification* notification : waiting)
        delete notification;
}

BioNotificationStateId BioNotificationManager::getStateId() const
{
    NotificationState* state = machine.getCurrentState();
    return state ? state->id : StateId::Idle;
}

void BioNotificationManager::buildStates()
{
    // Every phase but idle starts the same way: the toast hears it, the
    // state takes the toast's time for it and shows its first frame.
    auto begin = [this](NotificationState& state, float seconds) {
        current->onStateEnter(this, state.id);
        state.duration = seconds;
        state.elapsedTime = 0.0f;
        state.onUpdate(state, 0.0f, 0.0f);
    };
    auto slide = [this](float progress) {
        if (current->node)
            current->slideAnimation(current->node, current->position, progress);
    };

    auto* idle = new NotificationState(StateId::Idle, StateId::SlideIn);
    idle->setOnEnter([this](NotificationState&) {
            skipCurrent = false;
            skipSlideIn = false;
        })
        ->setIsFinished([this](NotificationState&, float) { return !queue.empty() && !paused; })
        ->setOnExit([this](NotificationState&) {
            current = queue.front();
            queue.pop_front();
        });

    auto* slideIn = new NotificationState(StateId::SlideIn, StateId::Shown);
    slideIn
        ->setOnEnter([this, begin, slide](NotificationState& state) {
            begin(state, current->slideDuration);
            if (cocos2d::Node* node = current->node) {
                node->setPosition(current->position);
                host->addChild(node, toastZ);
                slide(0.0f);
            }
        })
        ->setOnUpdate([slide](NotificationState&, float, float progress) { slide(progress); })
        ->setIsFinished([this](NotificationState&, float progress) { return progress >= 1.0f || skipSlideIn; })
        ->setOnExit([this, slide](NotificationState& state) {
            // Cut short, the toast stands where it would have arrived.
            if (state.getProgress() < 1.0f)
                slide(1.0f);
            current->onStateExit(this, StateId::SlideIn);
        });

    auto* shown = new NotificationState(StateId::Shown, StateId::SlideOut);
    shown
        ->setOnEnter([this, begin](NotificationState& state) {
            begin(state, current->showDuration);
            current->onShown();
        })
        ->setOnUpdate([this](NotificationState&, float, float progress) {
            current->iconAnimation(current->node, progress);
        })
        ->setIsFinished([this](NotificationState&, float progress) { return progress >= 1.0f || skipCurrent; })
        ->setOnExit([this](NotificationState&) { current->onStateExit(this, StateId::Shown); });

    auto* slideOut = new NotificationState(StateId::SlideOut, StateId::Idle);
    slideOut->setOnEnter([this, begin](NotificationState& state) { begin(state, current->slideDuration); })
        ->setOnUpdate([slide](NotificationState&, float, float progress) { slide(1.0f - progress); })
        ->setIsFinished([](NotificationState&, float progress) { return progress >= 1.0f; })
        ->setOnExit([this](NotificationState&) {
            current->onStateExit(this, StateId::SlideOut);
            BioNotification* done = current;
            current = nullptr;
            delete done;
        });

    machine.addState(idle);
    machine.addState(slideIn);
    machine.addState(shown);
    machine.addState(slideOut);
}
