/*
 * Implements the scene-graph node: its child list, its transform chain, and the link between the
 * node and the action, schedule and listener services reached through Director. Entering or
 * leaving the running scene walks down the tree and resumes or pauses those services with the node
 * as their target. New children are appended and the list is marked unsorted; it is sorted only
 * when getChildren or visitWith needs the order. Drawing starts in visit, which chooses between
 * kept pictures and direct drawing, and goes on in visitWith, which hands the world transform to
 * the children.
 */
#include "engine/scene/Node.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <typeinfo>

#include "engine/scene/Director.hpp"
#include "engine/scene/LayerPicture.hpp"
#include "engine/scene/EventDispatcher.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/time/ActionManager.hpp"
#include "engine/time/Scheduler.hpp"

namespace eng {
namespace {
// Shared by all nodes, so arrival numbers never tie between siblings. A node that is removed and
// added again gets a new, higher number and comes last among equal z.
uint64_t g_arrivalCounter = 0;
constexpr float kPi = 3.14159265358979323846f;
}  // namespace

Node::Node() = default;

Node::~Node() {
    // A node that never ran (or was dropped without cleanup) must leave no
    // timer or listener pointing at it.
    Director* d = Director::getInstance();
    d->getScheduler()->unscheduleAllForTarget(this);
    d->getEventDispatcher()->removeEventListenersForTarget(this);
    for (Node* child : m_children) {
        // A child held by someone else outlives this node, so its parent pointer is cleared before
        // the reference taken in insertChild is given back.
        child->m_parent = nullptr;
        child->release();
    }
}

Node* Node::create() { return createAndInit<Node>(); }

bool Node::init() { return true; }

// Keeps a z set before the node was added. The virtual two-argument overload does the work, so a
// subclass overriding that one sees these additions too.
void Node::addChild(Node* child) { addChild(child, child ? child->m_localZ : 0); }

void Node::addChild(Node* child, int localZOrder) {
    // A child that already has a parent stays where it is; it has to be removed there first.
    if (!child || child->m_parent) return;
    insertChild(child, localZOrder);
    if (m_running) child->onEnter();
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) return;
    child->setTag(tag);
    addChild(child, localZOrder);
}

// Links the child without entering it; addChild calls onEnter afterwards. The reference taken here
// is given back by removeChild or the destructor.
void Node::insertChild(Node* child, int z) {
    child->retain();
    child->m_parent = this;
    child->m_localZ = z;
    child->m_arrival = ++g_arrivalCounter;
    m_children.push_back(child);
    m_childrenDirty = true;
}

void Node::removeChild(Node* child, bool cleanup) {
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end()) return;
    // Keep the child alive until it has left the scene completely.
    RefPtr<Node> keep(child);
    if (m_running) child->onExit();
    if (cleanup) child->cleanup();
    // onExit and cleanup are virtual and may change the list, which would invalidate the first
    // iterator, so the child is looked up again.
    it = std::find(m_children.begin(), m_children.end(), child);
    if (it != m_children.end()) m_children.erase(it);
    child->m_parent = nullptr;
    child->release();
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (m_parent) m_parent->removeChild(this, cleanup);
}

void Node::removeAllChildren() {
    // Works on a copy because removeChild erases from m_children.
    std::vector<Node*> children = m_children;
    for (Node* child : children) removeChild(child, true);
}

// Returns the live list, not a copy: adding or removing children while looping over it invalidates
// the loop's iterators.
const std::vector<Node*>& Node::getChildren() {
    sortChildren();
    return m_children;
}

// Looks at direct children only. With duplicate tags the first in the list's present order wins,
// and a pending sort is not carried out first.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : m_children)
        if (child->m_tag == tag) return child;
    return nullptr;
}

void Node::setLocalZOrder(int z) {
    if (m_localZ == z) return;
    m_localZ = z;
    // The arrival number stays as it was: a node with arrival 5 moved to a z where siblings have 3
    // and 7 lands between them.
    if (m_parent) m_parent->m_childrenDirty = true;
}

void Node::sortChildren() {
    if (!m_childrenDirty) return;
    std::stable_sort(m_children.begin(), m_children.end(), [](const Node* a, const Node* b) {
        if (a->m_localZ != b->m_localZ) return a->m_localZ < b->m_localZ;
        return a->m_arrival < b->m_arrival;
    });
    m_childrenDirty = false;
}

void Node::setPosition(const Vec2& p) { m_position = p; }
void Node::setAnchorPoint(const Vec2& anchor) { m_anchor = anchor; }
Vec2 Node::getAnchorPointInPoints() const {
    return Vec2(m_anchor.x * m_contentSize.width, m_anchor.y * m_contentSize.height);
}
void Node::setContentSize(const Size& size) { m_contentSize = size; }
void Node::setScale(float s) { m_scaleX = m_scaleY = s; }
void Node::setScale(float sx, float sy) {
    m_scaleX = sx;
    m_scaleY = sy;
}
void Node::setScaleX(float sx) { m_scaleX = sx; }
void Node::setScaleY(float sy) { m_scaleY = sy; }
void Node::setRotation(float degrees) { m_rotation = degrees; }
void Node::setIgnoreAnchorPointForPosition(bool ignore) { m_ignoreAnchor = ignore; }

// Maps x to a*x + c*y + tx and y to b*x + d*y + ty. With scale 2 and rotation 90, a and d are
// about 0, b is -2 and c is 2, so (1, 0) goes to (0, -2): the node's right side points down.
Affine Node::getNodeToParentTransform() const {
    Vec2 anchor = getAnchorPointInPoints();
    // Clockwise degrees: rotating by +r turns x toward -y.
    float rad = -m_rotation * kPi / 180.f;
    float cs = std::cos(rad), sn = std::sin(rad);
    if (m_rotation == 0.f) {
        cs = 1.f;
        sn = 0.f;
    }
    Affine t;
    t.a = cs * m_scaleX;
    t.b = sn * m_scaleX;
    t.c = -sn * m_scaleY;
    t.d = cs * m_scaleY;
    // Where the anchor lands in the parent.
    Vec2 pivot = m_ignoreAnchor ? m_position + anchor : m_position;
    // Chosen so that the anchor lands exactly on the pivot. Position (100, 50), size 40 by 20,
    // anchor (0.5, 0.5) and scale 2 give 100 - 40 = 60 and 50 - 20 = 30; with the anchor ignored
    // the pivot is (120, 60) and the result (80, 40).
    t.tx = pivot.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = pivot.y - (t.b * anchor.x + t.d * anchor.y);
    return t;
}

Affine Node::getNodeToWorldTransform() const {
    Affine t = getNodeToParentTransform();
    // Each ancestor multiplies from the left, so the node's own transform applies first. Nothing
    // is cached: the whole chain is worked out at every call.
    for (const Node* p = m_parent; p; p = p->m_parent) t = p->getNodeToParentTransform() * t;
    return t;
}

Affine Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Rect Node::getBoundingBox() const {
    return transformRect(Rect(0, 0, m_contentSize.width, m_contentSize.height),
                         getNodeToParentTransform());
}

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    Director::getInstance()->getActionManager()->addAction(action, this, !m_running);
    return action;
}

void Node::stopAllActions() { Director::getInstance()->getActionManager()->removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) {
    if (action) Director::getInstance()->getActionManager()->removeAction(action);
}

size_t Node::getNumberOfRunningActions() const {
    return Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(this);
}

// The stored callback holds a plain pointer, so a schedule alone does not keep the node alive;
// cleanup and the destructor take the entries out.
void Node::schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    // The node stays alive while its own callback runs, even if it removes itself.
    auto guarded = [this, cb = std::move(callback)](float dt) {
        RefPtr<Node> keep(this);
        cb(dt);
    };
    Director::getInstance()->getScheduler()->schedule(std::move(guarded), this, interval, repeat, delay,
                                                       !m_running, key);
}

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, kRepeatForever, 0.f, key);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    schedule(std::move(callback), 0.f, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    Director::getInstance()->getScheduler()->unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance()->getScheduler()->isScheduled(key, this);
}

void Node::onEnter() {
    m_running = true;
    Director* d = Director::getInstance();
    d->getScheduler()->resumeTarget(this);
    d->getActionManager()->resumeTarget(this);
    d->getEventDispatcher()->resumeEventListenersForTarget(this);
    std::vector<Node*> children = m_children;
    for (Node* child : children) {
        RefPtr<Node> keep(child);
        // An onEnter may add or remove siblings. The parent check passes over children removed
        // since the copy, the running check those that addChild has already entered, since
        // m_running was set first.
        if (child->m_parent == this && !child->m_running) child->onEnter();
    }
}

// Pauses rather than removes, so a node taken out without cleanup picks up its schedules, actions
// and listeners when it enters again.
void Node::onExit() {
    m_running = false;
    m_picture.reset();
    Director* d = Director::getInstance();
    d->getScheduler()->pauseTarget(this);
    d->getActionManager()->pauseTarget(this);
    d->getEventDispatcher()->pauseEventListenersForTarget(this);
    std::vector<Node*> children = m_children;
    for (Node* child : children) {
        RefPtr<Node> keep(child);
        if (child->m_running) child->onExit();
    }
}

void Node::cleanup() {
    Director* d = Director::getInstance();
    d->getActionManager()->removeAllActionsFromTarget(this);
    d->getScheduler()->unscheduleAllForTarget(this);
    d->getEventDispatcher()->removeEventListenersForTarget(this);
    std::vector<Node*> children = m_children;
    for (Node* child : children) {
        RefPtr<Node> keep(child);
        child->cleanup();
    }
}

void Node::visit(Renderer& renderer, const Affine& parentToWorld) {
    if (!m_visible) return;
    const Affine world = parentToWorld * getNodeToParentTransform();
    if (!m_children.empty() && Director::getInstance()->getActionManager()->movesTarget(this)) {
        if (!m_picture) m_picture = std::make_unique<LayerPicture>();
        // A false result has drawn nothing, so the direct path below draws the node exactly once.
        if (m_picture->visit(*this, renderer, world)) return;
    } else if (m_picture) {
        // Still again: the pictures go, a later move makes them afresh.
        m_picture.reset();
    }
    visitWith(renderer, world);
}

// With children at z -1, 0 and 2, the first is drawn under this node and the other two over it.
void Node::visitWith(Renderer& renderer, const Affine& world) {
    sortChildren();
    size_t i = 0;
    for (; i < m_children.size() && m_children[i]->m_localZ < 0; ++i)
        m_children[i]->visit(renderer, world);
    draw(renderer, world);
    for (; i < m_children.size(); ++i) m_children[i]->visit(renderer, world);
}

void Node::draw(Renderer&, const Affine&) {}

namespace {

// A class's own name from its type's name as the C++ ABI of GCC and clang
// mangles it: "14Calling_Screen", "N3eng5SceneE". Only names made of plain
// identifiers are read, which every screen's is; any other (a template's, a
// local class's) stays as the compiler spells it. The runtime's demangler
// would read them all, but it weighs more on the page than the rest of the
// C++ runtime.
std::string ownName(const char* mangled) {
    const char* p = mangled;
    const bool nested = *p == 'N';
    if (nested) ++p;
    std::string last;
    // "N3eng5SceneE" is read as length 3 "eng", then length 5 "Scene", then the closing E, and the
    // last part wins. A length beyond the end of the string, or anything left over, returns the
    // whole name unchanged.
    do {
        if (!std::isdigit(static_cast<unsigned char>(*p))) return mangled;
        char* end = nullptr;
        const unsigned long length = std::strtoul(p, &end, 10);
        if (length == 0 || std::strlen(end) < length) return mangled;
        last.assign(end, length);
        p = end + length;
    } while (nested && *p != 'E');
    return std::strcmp(p, nested ? "E" : "") == 0 ? last : mangled;
}

}  // namespace

// typeid on the object gives its actual class, so subclasses need no override.
std::string Node::className() const { return ownName(typeid(*this).name()); }

}  // namespace eng
