#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "menu/BioInputSource.h"

namespace cocos2d {
class Node;
}

class BioMenuScene;

// Every element of the menu toolkit (a page, an item, a button, a popup):
// a plain object holding the element's settings and callbacks, which makes
// its engine node the first time somebody asks for it. Sizes are fractions
// of the window diagonal, so menus look alike at every resolution.
class BioMenuObject {
public:
    using Callback = std::function<void(BioMenuObject*)>;
    // Called with the element and a progress or a value.
    using ProgressCallback = std::function<void(BioMenuObject*, float)>;
    using FrameList = std::vector<cocos2d::Node*>;

    BioMenuObject() = default;
    BioMenuObject(const BioMenuObject&) = delete;
    BioMenuObject& operator=(const BioMenuObject&) = delete;
    virtual ~BioMenuObject();

    // Lets the node go (it stays in its parent: whoever added it removes
    // it); the background is taken out of it but kept for the next node.
    virtual void destroyNode();
    // Advances the element's clock and its frame cycle, while it has a node.
    virtual void update(float dt);
    virtual BioMenuObject* setEnabled(bool enabled);
    virtual double getValue();
    // Runs onValueChanged with the new value before storing it.
    virtual BioMenuObject* setValue(double newValue);
    // Makes the element's node; each kind of element has its own.
    virtual cocos2d::Node* createNode() = 0;

    // The node, made on first use (running onCreate and onShow).
    cocos2d::Node* getNode();
    bool hasNode() const { return node != nullptr; }

    // Runs after whatever callback is already there.
    void addOnCreate(Callback callback);
    void addOnShow(Callback callback);
    Callback getOnShow() const { return onShow; }
    ProgressCallback getOnTransition() const { return onTransition; }
    // Runs the callback at once when the node already exists.
    void setOnValueChanged(ProgressCallback callback);
    // Keeps (retains) the node as the element's background; null drops it.
    void setBackground(cocos2d::Node* newBackground);

    // Shows the frames one after another, 1.2 s each, the last 0.4 s of
    // which cross-fade into the next. The element keeps its own list (the
    // frames retained) until its node goes; the frames are the caller's to
    // add to the node.
    void setFrameCycle(const FrameList& frameList);

    // Whether the element plays its own open and close transition.
    bool hasTransition() const { return transitionDuration > 0.0f && static_cast<bool>(onTransition); }

    cocos2d::Node* node = nullptr; // retained
    double value = 0.0;
    float elapsed = 0.0f; // seconds since the node was made
    float size = 0.0f;
    float labelOffset = 0.0f; // a button's caption below it, in button sizes
    bool enabled = true;
    bool noDefaultSelection = false; // never picked as the nearest button
    cocos2d::Node* background = nullptr; // retained
    Callback onCreate;
    Callback onShow;
    ProgressCallback onTransition;
    ProgressCallback onValueChanged;
    float transitionDuration = -1.0f;
    int frameIndex = 0;
    float frameTimer = 0.0f;
    FrameList frames; // retained

    static constexpr float frameSeconds = 1.2f;
    static constexpr float crossFadeSeconds = 0.4f;

private:
    void dropFrames();
};

// Chains two callbacks: the old one runs first. An empty old one is
// simply replaced.
BioMenuObject::Callback chainCallbacks(BioMenuObject::Callback first, BioMenuObject::Callback second);

// The base of the fluent builders: made on the stack with the scene that
// will own the elements, configured by chained setters, then used to build
// or add elements, each of which gets the settings as they stand then.
class BioMenuObjectBuilder {
public:
    explicit BioMenuObjectBuilder(BioMenuScene* owner);
    virtual ~BioMenuObjectBuilder() = default;

    virtual BioMenuObjectBuilder& setSize(float newSize);
    // Not retained here: the node must live (autoreleased this frame) until
    // an element takes it.
    virtual BioMenuObjectBuilder& setBackground(cocos2d::Node* node);
    virtual BioMenuObjectBuilder& setOnCreate(BioMenuObject::Callback callback);
    virtual BioMenuObjectBuilder& addOnCreate(BioMenuObject::Callback callback);
    virtual BioMenuObjectBuilder& setOnShow(BioMenuObject::Callback callback);
    virtual BioMenuObjectBuilder& setOnTransition(BioMenuObject::ProgressCallback callback);
    virtual BioMenuObjectBuilder& setOnValueChanged(BioMenuObject::ProgressCallback callback);
    virtual BioMenuObjectBuilder& setTransitionDuration(float seconds);
    virtual BioMenuObjectBuilder& setEnabled(bool flag);
    virtual BioMenuObjectBuilder& setNoDefaultSelection(bool flag);
    // Copies the settings into an element.
    virtual void applyTo(BioMenuObject* object);

    BioMenuScene* scene;
    float transitionDuration = -1.0f;
    float size = 0.0f;
    bool enabled = true;
    bool noDefaultSelection = false;
    cocos2d::Node* background = nullptr; // not retained
    BioMenuObject::Callback onCreate;
    BioMenuObject::Callback onShow;
    BioMenuObject::ProgressCallback onTransition;
    BioMenuObject::ProgressCallback onValueChanged;
};

// Derived builders repeat the inherited setters with their own return type,
// so that a chain of calls keeps the most derived builder whatever the
// order of the calls.
#define BIO_MENU_OBJECT_BUILDER_CHAIN(Self)                                                                           \
    Self& setSize(float newSize) override { BioMenuObjectBuilder::setSize(newSize); return *this; }                  \
    Self& setBackground(cocos2d::Node* node) override { BioMenuObjectBuilder::setBackground(node); return *this; }   \
    Self& setOnCreate(BioMenuObject::Callback callback) override                                                      \
    {                                                                                                                 \
        BioMenuObjectBuilder::setOnCreate(std::move(callback));                                                       \
        return *this;                                                                                                 \
    }                                                                                                                 \
    Self& addOnCreate(BioMenuObject::Callback callback) override                                                      \
    {                                                                                                                 \
        BioMenuObjectBuilder::addOnCreate(std::move(callback));                                                       \
        return *this;                                                                                                 \
    }                                                                                                                 \
    Self& setOnShow(BioMenuObject::Callback callback) override                                                        \
    {                                                                                                                 \
        BioMenuObjectBuilder::setOnShow(std::move(callback));                                                         \
        return *this;                                                                                                 \
    }                                                                                                                 \
    Self& setOnTransition(BioMenuObject::ProgressCallback callback) override                                          \
    {                                                                                                                 \
        BioMenuObjectBuilder::setOnTransition(std::move(callback));                                                   \
        return *this;                                                                                                 \
    }                                                                                                                 \
    Self& setOnValueChanged(BioMenuObject::ProgressCallback callback) override                                        \
    {                                                                                                                 \
        BioMenuObjectBuilder::setOnValueChanged(std::move(callback));                                                 \
        return *this;                                                                                                 \
    }                                                                                                                 \
    Self& setTransitionDuration(float seconds) override                                                               \
    {                                                                                                                 \
        BioMenuObjectBuilder::setTransitionDuration(seconds);                                                         \
        return *this;                                                                                                 \
    }                                                                                                                 \
    Self& setEnabled(bool flag) override { BioMenuObjectBuilder::setEnabled(flag); return *this; }                    \
    Self& setNoDefaultSelection(bool flag) override                                                                   \
    {                                                                                                                 \
        BioMenuObjectBuilder::setNoDefaultSelection(flag);                                                            \
        return *this;                                                                                                 \
    }
