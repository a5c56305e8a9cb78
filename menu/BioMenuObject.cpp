#include "menu/BioMenuObject.h"

#include <utility>

#include "Node.h"

BioMenuObject::~BioMenuObject()
{
    BioMenuObject::destroyNode();
    if (background)
        background->release();
    background = nullptr;
}

void BioMenuObject::destroyNode()
{
    if (background)
        background->removeFromParent();
    dropFrames();
    if (node)
        node->release();
    node = nullptr;
}

void BioMenuObject::update(float dt)
{
    if (!node)
        return;
    elapsed += dt;
    if (frames.empty())
        return;
    const size_t count = frames.size();
    cocos2d::Node* current = frames[static_cast<size_t>(frameIndex) % count];
    cocos2d::Node* next = frames[static_cast<size_t>(frameIndex + 1) % count];
    frameTimer -= dt;
    if (frameTimer <= 0.0f) {
        current->setVisible(false);
        next->setVisible(true);
        frameIndex = static_cast<int>((static_cast<size_t>(frameIndex) + 1) % count);
        frameTimer = frameSeconds;
    } else if (frameTimer <= crossFadeSeconds) {
        next->setVisible(true);
        const float fade = frameTimer * 255.0f / crossFadeSeconds;
        current->setOpacity(static_cast<uint8_t>(static_cast<int>(fade)));
        next->setOpacity(static_cast<uint8_t>(static_cast<int>(255.0f - fade)));
    }
}

BioMenuObject* BioMenuObject::setEnabled(bool flag)
{
    enabled = flag;
    return this;
}

double BioMenuObject::getValue() { return value; }

BioMenuObject* BioMenuObject::setValue(double newValue)
{
    if (onValueChanged)
        onValueChanged(this, static_cast<float>(newValue));
    value = newValue;
    return this;
}

cocos2d::Node* BioMenuObject::getNode()
{
    if (node)
        return node;
    node = createNode();
    node->retain();
    if (onCreate)
        onCreate(this);
    if (onShow)
        onShow(this);
    elapsed = 0.0f;
    update(0.0f);
    return node;
}

BioMenuObject::Callback chainCallbacks(BioMenuObject::Callback first, BioMenuObject::Callback second)
{
    if (!first)
        return second;
    return [first = std::move(first), second = std::move(second)](BioMenuObject* object) {
        first(object);
        if (second)
            second(object);
    };
}

void BioMenuObject::addOnCreate(Callback callback) { onCreate = chainCallbacks(std::move(onCreate), std::move(callback)); }

void BioMenuObject::addOnShow(Callback callback) { onShow = chainCallbacks(std::move(onShow), std::move(callback)); }

void BioMenuObject::setOnValueChanged(ProgressCallback callback)
{
    onValueChanged = std::move(callback);
    if (node && onValueChanged)
        onValueChanged(this, static_cast<float>(value));
}

void BioMenuObject::setBackground(cocos2d::Node* newBackground)
{
    if (newBackground == background)
        return;
    if (newBackground)
        newBackground->retain();
    if (background)
        background->release();
    background = newBackground;
}

void BioMenuObject::setFrameCycle(const FrameList& frameList)
{
    if (frameList.empty())
        return;
    for (cocos2d::Node* frame : frameList)
        frame->retain();
    dropFrames();
    frames = frameList;
    for (cocos2d::Node* frame : frames)
        frame->setVisible(false);
    frameIndex = 0;
    frameTimer = frameSeconds;
    frames.front()->setVisible(true);
}

void BioMenuObject::dropFrames()
{
    for (cocos2d::Node* frame : frames)
        frame->release();
    frames.clear();
}

BioMenuObjectBuilder::BioMenuObjectBuilder(BioMenuScene* owner)
    : scene(owner)
{
}

BioMenuObjectBuilder& BioMenuObjectBuilder::setSize(float newSize)
{
    size = newSize;
    return *this;
}

BioMenuObjectBuilder& BioMenuObjectBuilder::setBackground(cocos2d::Node* node)
{
    background = node;
    return *this;
}

BioMenuObjectBuilder& BioMenuObjectBuilder::setOnCreate(BioMenuObject::Callback callback)
{
    onCreate = std::move(callback);
    return *this;
}

BioMenuObjectBuilder& BioMenuObjectBuilder::addOnCreate(BioMenuObject::Callback callback)
{
    // Stored through the virtual setter, so a derived builder sees it.
    setOnCreate(chainCallbacks(onCreate, std::move(callback)));
    return *this;
}

BioMenuObjectBuilder& BioMenuObjectBuilder::setOnShow(BioMenuObject::Callback callback)
{
    onShow = std::move(callback);
    return *this;
}

BioMenuObjectBuilder& BioMenuObjectBuilder::setOnTransition(BioMenuObject::ProgressCallback callback)
{
    onTransition = std::move(callback);
    return *this;
}

BioMenuObjectBuilder& BioMenuObjectBuilder::setOnValueChanged(BioMenuObject::ProgressCallback callback)
{
    onValueChanged = std::move(callback);
    return *this;
}

BioMenuObjectBuilder& BioMenuObjectBuilder::setTransitionDuration(float seconds)
{
    transitionDuration = seconds;
    return *this;
}

BioMenuObjectBuilder& BioMenuObjectBuilder::setEnabled(bool flag)
{
    enabled = flag;
    return *this;
}

BioMenuObjectBuilder& BioMenuObjectBuilder::setNoDefaultSelection(bool flag)
{
    noDefaultSelection = flag;
    return *this;
}

void BioMenuObjectBuilder::applyTo(BioMenuObject* object)
{
    object->size = size;
    object->setEnabled(enabled);
    object->noDefaultSelection = noDefaultSelection;
    object->setBackground(background);
    object->onCreate = onCreate;
    object->onShow = onShow;
    object->onTransition = onTransition;
    object->setOnValueChanged(onValueChanged);
    object->transitionDuration = transitionDuration;
}
