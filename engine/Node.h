#pragma once

#include <cstdint>
#include <cstddef>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "AffineTransform.h"
#include "Ref.h"
#include "Types.h"

namespace cocos2d {

class Action;
class ActionManager;
class CachedLayer;
class EventDispatcher;
class Renderer;
class Scene;
class Scheduler;

// The base of the scene graph. Positions are in the parent's space; the
// default anchor point is (0, 0). Rotation is in degrees, clockwise.
class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    static Node* create();

    // ---- hierarchy ----
    // Children are listed in the order they were added until they are
    // drawn (or sorted), then by local z-order, the order of insertion kept
    // among equal z-orders. A child leaves in constant time: in a long list
    // its place is emptied, and the list is closed up once, the next time
    // it is read whole, whatever the number of children that left.
    //
    // While a walk over the list runs (the draw, a resize, the enter and
    // exit calls, a list getChildren gave, ...), children that leave only
    // empty their places, and live on until the last walk is over; nothing
    // closes up or sorts the list. A walk reaches the children that were
    // there when it began, each once: one that leaves before it is reached
    // is passed over, one that comes meanwhile waits for the next walk, and
    // one that leaves and comes back (a move) takes its old place again, so
    // the walk reaches it there if it had not yet (drawn once that frame).
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;

    // The children as getChildren gives them: the node's own list, read
    // in place, not a copy. It is a walk over that list while it lives, so
    // it lists the children there when it was made, each once, skipping
    // those that left since (their places stay until it is gone), whatever
    // the loop over it adds or removes. While it lives it keeps the node,
    // and every child it lists, alive, even one that left. It can be
    // neither copied nor kept, nor walked from a temporary: read it where
    // it is made (a loop, a local); to keep the children, take toVector()
    // and retain them. Read in order, by iterator or by index, it costs one
    // step a place, gaps included.
    class ChildList {
    public:
        class iterator {
        public:
            using iterator_category = std::input_iterator_tag;
            using value_type = Node*;
            using difference_type = std::ptrdiff_t;
            using pointer = Node* const*;
            using reference = Node*;

            Node* operator*() const { return (*_list)[_at]; }
            iterator& operator++()
            {
                ++_at;
                skipGaps();
                return *this;
            }
            iterator operator++(int)
            {
                iterator was = *this;
                ++*this;
                return was;
            }
            bool operator==(const iterator& other) const { return _at == other._at; }
            bool operator!=(const iterator& other) const { return _at != other._at; }

        private:
            friend class ChildList;
            iterator(const std::vector<Node*>* list, size_t at, size_t end) : _list(list), _at(at), _end(end)
            {
                skipGaps();
            }
            void skipGaps()
            {
                while (_at < _end && !(*_list)[_at])
                    ++_at;
            }
            const std::vector<Node*>* _list;
            size_t _at, _end;
        };
        using const_iterator = iterator;
        using value_type = Node*;
        using size_type = size_t;

        ChildList(const ChildList&) = delete;
        ChildList& operator=(const ChildList&) = delete;
        ~ChildList();

        // Only from a list that lives on (a local, or a loop's own): one
        // taken from a temporary would outlive it.
        iterator begin() const& { return iterator(&_node->_children, 0, _end); }
        iterator end() const& { return iterator(&_node->_children, _end, _end); }
        iterator begin() const&& = delete;
        iterator end() const&& = delete;
        size_t size() const { return _end - _gaps; }
        bool empty() const { return size() == 0; }
        // The i-th child listed (null past the end); at() throws there.
        Node* operator[](size_t i) const;
        // The same read, calling look() for every place it looks at on the
        // way, gaps included.
        template <class Look> Node* read(size_t i, Look&& look) const;
        Node* at(size_t i) const;
        Node* front() const { return (*this)[0]; }
        std::vector<Node*> toVector() const;

    private:
        friend class Node;
        explicit ChildList(const Node* node);
        // A place below _end was emptied (or filled again by a move).
        void placeChanged(size_t place, bool filled);

        const Node* _node; // retained
        size_t _end;       // the places listed: those there when it was made
        size_t _gaps;      // empty places below _end
        // Where the last read by index stopped: the children listed
        // before place _cursor are _cursorIndex.
        mutable size_t _cursor = 0, _cursorIndex = 0;
        ChildList* _previous = nullptr;
        ChildList* _next = nullptr; // the node's other lists
    };
    ChildList getChildren() const { return ChildList(this); }
    size_t getChildrenCount() const { return _children.size() - _childGaps; }
    Node* getParent() const { return _parent; }
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    virtual void reorderChild(Node* child, int localZOrder);
    virtual void setLocalZOrder(int localZOrder);
    int getLocalZOrder() const { return _localZOrder; }
    virtual void sortAllChildren();
    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }
    void setName(const std::string& name) { _name = name; }
    const std::string& getName() const { return _name; }
    // The scene this node is in, or null.
    Scene* getScene() const;

    // ---- geometry ----
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return _position; }
    void getPosition(float* x, float* y) const { *x = _position.x; *y = _position.y; }
    void setPositionX(float x) { setPosition(Vec2(x, _position.y)); }
    void setPositionY(float y) { setPosition(Vec2(_position.x, y)); }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }
    void setNormalizedPosition(const Vec2& position); // relative to the parent's content size
    virtual void setRotation(float degrees);
    float getRotation() const { return _rotation; }
    virtual void setScale(float scale);
    virtual void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    float getScale() const { return _scaleX; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    virtual void setSkewX(float degrees);
    virtual void setSkewY(float degrees);
    float getSkewX() const { return _skewX; }
    float getSkewY() const { return _skewY; }
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    const Vec2& getAnchorPointInPoints() const { return _anchorPointInPoints; }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return _contentSize; }
    virtual void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }
    // Bounding box of the content in the parent's space.
    Rect getBoundingBox() const;

    // ---- transforms ----
    // An extra transform applied after the node's own (position, rotation,
    // scale, skew, anchor), in the parent's space; part of the
    // node-to-parent transform.
    void setAdditionalTransform(const AffineTransform& transform);
    void clearAdditionalTransform();
    virtual AffineTransform getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The same, relative to the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;

    // ---- appearance ----
    virtual void setVisible(bool visible);
    bool isVisible() const { return _visible; }
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return _realOpacity; }
    uint8_t getDisplayedOpacity() const { return _displayedOpacity; }
    virtual void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return _cascadeOpacityEnabled; }
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return _realColor; }
    const Color3B& getDisplayedColor() const { return _displayedColor; }
    virtual void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return _cascadeColorEnabled; }
    virtual void updateDisplayedColor(const Color3B& parentColor);

    // ---- user data ----
    void setUserObject(Ref* object); // retained
    Ref* getUserObject() const { return _userObject; }
    void setUserData(void* data) { _userData = data; }
    void* getUserData() const { return _userData; }

    // ---- actions (run on the action manager, in real time) ----
    Action* runAction(Action* action);
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    void stopAllActions();
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;
    void setActionManager(ActionManager* actionManager);
    ActionManager* getActionManager() const { return _actionManager; }

    // ---- scheduling (on the node's scheduler, which may run a time scale) ----
    virtual void update(float delta);
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    void schedule(const std::function<void(float)>& callback, const std::string& key);
    void schedule(const std::function<void(float)>& callback, float interval, const std::string& key);
    void scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    void setScheduler(Scheduler* scheduler);
    Scheduler* getScheduler() const { return _scheduler; }

    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }

    // ---- life cycle ----
    // onEnter calls resume(), onExit calls pause(); both recurse into the
    // children. pause()/resume() touch only this node's own updates,
    // actions and event listeners.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions and scheduled callbacks of this node and its children.
    virtual void cleanup();
    virtual void pause();
    virtual void resume();
    bool isRunning() const { return _running; }

    // ---- drawing ----
    // Draws the node and its children: children with negative z first,
    // then the node itself, then the rest.
    virtual void visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags);
    // May be drawn by a cached picture that holds it (a CachedLayer's
    // guest); visit passes it over in the frames the picture does.
    bool isDrawnElsewhere() const { return _guestOf != nullptr; }
    // Draws the node's own content; `transform` is node-to-world.
    virtual void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags);

    virtual bool init();

    friend class CachedLayer;

    // Public so the create helpers can construct; hold nodes by reference
    // counting, never delete them directly.
    Node();
    ~Node() override;

protected:
    void childrenSortIfNeeded();
    void insertChild(Node* child, int z);
    // What a child that just came gets: the cascades, and entering.
    void arrived(Node* child);
    void detachChild(Node* child, bool cleanup);
    // Takes the child's place out of _children: in a short list at once,
    // in a long one by leaving a gap (null) that closeChildGaps removes.
    void vacateChildSlot(Node* child);
    // Closes the gaps, unless a walk over the list runs (then they stay
    // until the list is next read whole after it).
    void closeChildGaps() const;

    // Marks a walk over the node's own child list for as long as it lives.
    class ChildWalk {
    public:
        explicit ChildWalk(const Node* node) : _node(node) { ++node->_childWalks; }
        ~ChildWalk() { _node->endWalk(); }
        ChildWalk(const ChildWalk&) = delete;
        ChildWalk& operator=(const ChildWalk&) = delete;

    private:
        const Node* _node;
    };
    // Ends a walk; the last one lets go of the children that left meanwhile.
    void endWalk() const
    {
        if (--_childWalks == 0 && !_leftDuringWalks.empty())
            releaseLeftDuringWalks();
    }
    void releaseLeftDuringWalks() const;
    // Calls f(child) for each child, in list order, under a walk: gaps are
    // skipped and each child is kept alive through its call. Children that
    // arrive on the way are reached too when `arrivalsToo`.
    template <class F> void forEachChild(F&& f, bool arrivalsToo = false)
    {
        ChildWalk walk(this);
        const size_t present = _children.size();
        for (size_t i = 0; i < _children.size() && (arrivalsToo || i < present); ++i) {
            Node* child = _children[i];
            if (!child)
                continue;
            child->retain();
            f(child);
            child->release();
        }
    }
    // Drawing order: by local z-order, then by arrival.
    static bool drawsBefore(const Node* a, const Node* b);
    void updateAnchorInPoints();
    void cascadeOpacityToChildren();
    void cascadeColorToChildren();
    void markTransformDirty() { _transformDirty = true; }
    // Whether this frame draws the node inside the picture of the layer
    // that holds it as a guest (so its own visit draws nothing).
    bool drawnElsewhere(Renderer* renderer);

    // Retained. May hold gaps (null) where children left, until the list
    // is next read whole; code that walks it directly skips them.
    mutable std::vector<Node*> _children;
    mutable size_t _childGaps = 0;
    mutable unsigned _childWalks = 0; // walks over _children running now
    // The children that left while walks ran (retained), kept until the
    // last one is over, and the lists getChildren gave that live now.
    mutable std::vector<Node*> _leftDuringWalks;
    mutable ChildList* _childLists = nullptr;
    // The parent whose running walk this node left (its place there kept
    // empty), until it is added anywhere or the walks there end.
    Node* _leftWalkOf = nullptr;
    // The leading children known to be in drawing order; those behind came
    // since (or were reordered) and are sorted in at the next sort.
    mutable size_t _sortedChildren = 0;
    size_t _slotInParent = 0; // this node's place in its parent's _children
    Node* _parent = nullptr;
    int _localZOrder = 0;
    uint64_t _orderOfArrival = 0; // keeps insertion order among equal z
    int _tag = INVALID_TAG;
    std::string _name;

    Vec2 _position;
    float _rotation = 0.0f;
    float _scaleX = 1.0f, _scaleY = 1.0f;
    float _skewX = 0.0f, _skewY = 0.0f;
    Vec2 _anchorPoint;
    Vec2 _anchorPointInPoints;
    Size _contentSize;
    bool _ignoreAnchorPointForPosition = false;
    AffineTransform _additionalTransform;
    bool _useAdditionalTransform = false;

    bool _visible = true;
    CachedLayer* _guestOf = nullptr; // the layer that may draw it into its picture
    uint8_t _realOpacity = 255, _displayedOpacity = 255;
    Color3B _realColor = Color3B::WHITE, _displayedColor = Color3B::WHITE;
    bool _cascadeOpacityEnabled = false;
    bool _cascadeColorEnabled = false;

    Ref* _userObject = nullptr;
    void* _userData = nullptr;

    bool _running = false;
    bool _transitionFinished = false;
    // The node-to-parent transform is rebuilt only after a change.
    mutable AffineTransform _transform;
    mutable bool _transformDirty = true;

    ActionManager* _actionManager = nullptr; // retained
    Scheduler* _scheduler = nullptr;         // retained
    EventDispatcher* _eventDispatcher = nullptr; // retained
};

template <class Look> Node* Node::ChildList::read(size_t i, Look&& look) const
{
    const std::vector<Node*>& places = _node->_children;
    if (_gaps == 0)
        return i < _end ? places[i] : nullptr;
    // From where the last read stopped, back or on, or from the start when
    // that is nearer: read in order, each place is looked at about once.
    if (i < _cursorIndex) {
        if (i < _cursorIndex - i) {
            _cursor = 0;
            _cursorIndex = 0;
        } else {
            while (_cursorIndex > i) {
                --_cursor;
                look();
                if (places[_cursor])
                    --_cursorIndex;
            }
            return places[_cursor];
        }
    }
    for (; _cursor < _end; ++_cursor) {
        look();
        if (places[_cursor]) {
            if (_cursorIndex == i)
                return places[_cursor];
            ++_cursorIndex;
        }
    }
    return nullptr;
}

} // namespace cocos2d
