#pragma once
// The scene-graph node: transform, children in z order, visibility, opacity,
// tint, tag; actions and schedules bound to the node's life.
//
// Transform: position is where the anchor point sits in the parent; scale and
// rotation (degrees, clockwise) turn about the anchor. With
// setIgnoreAnchorPointForPosition(true) the position is the lower-left corner
// instead, while scale and rotation still turn about the anchor (full-window
// layers use this with anchor (0.5, 0.5)).
//
// Ownership: a parent retains its children. Removing a node during a
// callback, an action or a touch is safe: whoever calls into a node holds a
// reference for the duration of the call.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Math.hpp"
#include "engine/base/Ref.hpp"
#include "engine/time/Scheduler.hpp"

namespace eng {

class Action;
class LayerPicture;
class Renderer;

class Node : public Ref {
public:
    static Node* create();
    Node();
    ~Node() override;
    virtual bool init();

    // Hierarchy. Children with equal z keep the order they were added in
    // (later ones drawn on top).
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    // cleanup: also stops the child's actions, schedules and listeners.
    void removeChild(Node* child, bool cleanup = true);
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);
    void removeAllChildren();
    Node* getParent() const { return m_parent; }
    // Children sorted by z, then arrival.
    const std::vector<Node*>& getChildren();
    size_t getChildrenCount() const { return m_children.size(); }
    Node* getChildByTag(int tag) const;
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return m_localZ; }

    // Transform.
    virtual void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return m_position; }
    void setPositionY(float y) { setPosition(Vec2(m_position.x, y)); }
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }
    void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return m_anchor; }
    Vec2 getAnchorPointInPoints() const;
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return m_contentSize; }
    void setScale(float s);
    void setScale(float sx, float sy);
    void setScaleX(float sx);
    void setScaleY(float sy);
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    // The common scale; meaningful when both axes agree (returns scale X).
    float getScale() const { return m_scaleX; }
    void setRotation(float degrees);
    float getRotation() const { return m_rotation; }
    void setIgnoreAnchorPointForPosition(bool ignore);

    Affine getNodeToParentTransform() const;
    Affine getNodeToWorldTransform() const;
    Affine getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // Axis-aligned box of the transformed content rectangle, in the parent's coordinates.
    Rect getBoundingBox() const;

    // Appearance. Opacity and tint apply to this node's own drawing.
    virtual void setVisible(bool visible) { m_visible = visible; }
    bool isVisible() const { return m_visible; }
    virtual void setOpacity(uint8_t opacity) { m_opacity = opacity; }
    uint8_t getOpacity() const { return m_opacity; }
    virtual void setColor(const Color3B& color) { m_color = color; }
    const Color3B& getColor() const { return m_color; }

    void setTag(int tag) { m_tag = tag; }
    int getTag() const { return m_tag; }

    // Actions (run while the node is in the running scene).
    Action* runAction(Action* action);
    // Removes every action of this node without calling their stop().
    void stopAllActions();
    void stopAction(Action* action);
    size_t getNumberOfRunningActions() const;

    // Schedules, keyed per node. repeat = extra runs after the first
    // (kRepeatForever for endless); delay = time before the first run.
    void schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    // Scheduling a pending key again updates it; it never adds a second run.
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;

    // Life in the running scene.
    virtual void onEnter();
    virtual void onExit();
    // Stops actions, schedules and listeners of this node and its children.
    virtual void cleanup();
    bool isRunning() const { return m_running; }

    // Drawing: visit draws children with z < 0, then this node, then the rest.
    // While an action moves the node (Action::movesTarget), what it draws
    // is kept in pictures and those are drawn where it is (LayerPicture).
    virtual void visit(Renderer& renderer, const Affine& parentToWorld);
    virtual void draw(Renderer& renderer, const Affine& nodeToWorld);
    // The drawing of visit, with the node's world transform given.
    void visitWith(Renderer& renderer, const Affine& world);

    // Class name of the object, without namespace or enclosing class
    // ("Splash_Screen"); a template's or a local class's as the compiler spells it.
    std::string className() const;
    // Increases with every addChild anywhere; orders siblings of equal z.
    uint64_t arrivalOrder() const { return m_arrival; }

protected:
    void sortChildren();
    void insertChild(Node* child, int z);

    Node* m_parent = nullptr;
    std::vector<Node*> m_children;
    bool m_childrenDirty = false;
    int m_localZ = 0;
    uint64_t m_arrival = 0;

    Vec2 m_position;
    Vec2 m_anchor;
    Size m_contentSize;
    float m_scaleX = 1.f;
    float m_scaleY = 1.f;
    float m_rotation = 0.f;
    bool m_ignoreAnchor = false;

    bool m_visible = true;
    uint8_t m_opacity = 255;
    Color3B m_color;
    int m_tag = -1;
    bool m_running = false;
    std::unique_ptr<LayerPicture> m_picture;
};

}  // namespace eng
