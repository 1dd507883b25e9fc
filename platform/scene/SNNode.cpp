/*
 * Keeps a tree of scene nodes and works out where each one is, both as set and as animated at a
 * given moment. Parents own their children and children point back weakly, so every change of
 * place goes through insertChildNode_atIndex and removeFromParentNode, which keep both sides in
 * step. Animations never write to the stored position, rotation or scale; presentedValues lays
 * them over those values on request. An added animation ends by its timer, by removal or by
 * replacement, and its delegate and transaction groups are told once through stop.
 */
#include "platform/scene/SNNode.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBBoxing.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/dispatch/OBTimer.h"
#include "platform/scene/SNAnimation.h"
#include "platform/scene/SNCamera.h"
#include "platform/scene/SNGeometry.h"
#include "platform/scene/SNLight.h"
#include "platform/ui/UXBasicAnimation.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTransaction.h"

#include <algorithm>
#include <cmath>
#include <deque>

OB_REGISTERS(SNNode);

namespace {

bool animatable(const std::string& keyPath) {
    return keyPath == "position" || keyPath == "rotation" || keyPath == "scale";
}

// A value of the key path's type, or the value underneath when it holds another.
template <class V>
V valueOr(const OBValue& v, V underlying) {
    // The type is told apart by size alone: 12 bytes for a three-part vector, 16 for a four-part
    // one.
    if (!v.isStruct() || v.structSize() != sizeof(V)) return underlying;
    V out = v.structAs<V>();
    return SNIsFinite(out) ? out : underlying;
}

template <class V>
V lerp(V a, V b, float t);
template <>
SNVector3 lerp(SNVector3 a, SNVector3 b, float t) {
    return a + (b - a) * t;
}
template <>
SNVector4 lerp(SNVector4 a, SNVector4 b, float t) {
    // Angles are interpolated in double precision: a turn that keeps going adds up large angles.
    auto mix = [t](float x, float y) { return float(double(x) + (double(y) - double(x)) * double(t)); };
    // The parts are mixed one by one, not as a quaternion, so an angle going from 0 to 12.566
    // really makes two turns.
    return {mix(a.x, b.x), mix(a.y, b.y), mix(a.z, b.z), mix(a.w, b.w)};
}
template <class V>
V add(V a, V b);
template <>
SNVector3 add(SNVector3 a, SNVector3 b) {
    return a + b;
}
template <>
SNVector4 add(SNVector4 a, SNVector4 b) {
    // Only the angle is added: 1.5 plus 0.5 gives 2.0 about a's axis, and b's axis is ignored.
    return {a.x, a.y, a.z, a.w + b.w};
}

// From, to and by over the value underneath, as basic animations read them.
template <class V>
V basicValue(const UXBasicAnimation& a, double progress, V underlying) {
    // A missing end is the value underneath, and by counts only when there is no to. With 2
    // underneath and only by = 3, the run goes from 2 to 5, so progress 0.5 gives 3.5. With only
    // from, it runs from there back to the value underneath.
    bool hasFrom = !a.fromValue().isNull(), hasTo = !a.toValue().isNull(), hasBy = !a.byValue().isNull();
    V from = valueOr(a.fromValue(), underlying);
    V to = valueOr(a.toValue(), underlying);
    if (!hasTo && hasBy) to = add(from, valueOr(a.byValue(), V{}));
    if (!hasFrom && !hasTo && !hasBy) return underlying;
    if (!hasFrom && hasBy && !hasTo) from = underlying;
    return lerp(from, to, float(progress));
}

Ref<OBTimer> timerAt(double when, std::function<void(OBTimer*)> block) {
    // The time is used directly as seconds since the reference date, so the media times passed in
    // must count from that same origin.
    Ref<OBTimer> timer = OBTimer::makeWithFireDate(OBDate::withTimeIntervalSinceReferenceDate(when), 0, false,
                                                   std::move(block));
    OBRunLoop::mainRunLoop()->addTimer_forMode(timer.get(), OBRunLoopCommonModes);
    return timer;
}

void notifyStopped(const Ref<UXAnimation>& animation, bool finished) {
    static const OBSel didStop = obSel("animationDidStop:finished:");
    for (const auto& group : animation->transactionGroups()) group->animationStopped();
    // Cleared before the delegate is called, so a group is not told twice about the same
    // animation.
    animation->transactionGroups().clear();
    Ref<OBObject> delegate = animation->delegate();
    if (delegate && obRespondsToSelector(delegate.get(), didStop))
        obSend<void>(delegate.get(), didStop, animation.get(), finished);
}

}  // namespace

Ref<SNNode> SNNode::node() { return adopt(new SNNode()); }

Ref<SNNode> SNNode::nodeWithGeometry(SNGeometry* geometry) {
    Ref<SNNode> n = node();
    n->_geometry = Ref<SNGeometry>(geometry);
    return n;
}

SNNode::~SNNode() {
    // The timers sit on the main run loop and would otherwise stay scheduled after the node is
    // gone.
    for (auto& r : _animations)
        if (r.stopTimer) r.stopTimer->invalidate();
    // Children outlive a deep tree's destructor recursion: they are let go one level at a time.
    std::vector<Ref<SNNode>> pending = std::move(_children);
    while (!pending.empty()) {
        Ref<SNNode> n = std::move(pending.back());
        pending.pop_back();
        // Only a node held by nothing else gives up its children; one still in use elsewhere keeps
        // its subtree. The null test is needed because moving children out leaves empty references
        // behind in their old list.
        if (n && n->obRetainCount() == 1)
            for (auto& c : n->_children) pending.push_back(std::move(c));
    }
}

void SNNode::setGeometry(Ref<SNGeometry> g) { _geometry = std::move(g); }
void SNNode::setCamera(Ref<SNCamera> c) { _camera = std::move(c); }
void SNNode::setLight(Ref<SNLight> l) { _light = std::move(l); }
void SNNode::addEmbeddedAnimation(SNAnimation* animation) { _embedded.emplace_back(animation); }

void SNNode::setPosition(SNVector3 p) {
    // A value that is not finite is ignored and the old one stays, so it cannot spread through the
    // matrices of the subtree.
    if (SNIsFinite(p)) _position = p;
}
void SNNode::setRotation(SNVector4 r) {
    if (SNIsFinite(r)) _rotation = r;
}
void SNNode::setScale(SNVector3 s) {
    if (SNIsFinite(s)) _scale = s;
}

SNMatrix4 SNNode::transform() const { return SNMatrix4MakeTRS(_position, _rotation, _scale); }

bool SNNode::setTransform(const SNMatrix4& m) {
    SNVector3 t, s;
    SNQuaternion q;
    // All or nothing: a matrix with a zero scale or a value that is not finite leaves the node as
    // it was. Shear is not kept.
    if (!SNMatrix4Decompose(m, &t, &q, &s)) return false;
    _position = t;
    _rotation = SNQuaternionToAxisAngle(q);
    _scale = s;
    return true;
}

SNMatrix4 SNNode::worldTransform() const {
    // A presentation node has no parent to walk up to, so it answers with the world matrix stored
    // when it was made.
    if (_isPresentation) return _presentedWorld;
    SNMatrix4 m = transform();
    // Each ancestor is multiplied on the left, so the node's own transform acts first and the
    // root's last.
    for (SNNode* p = parentNode(); p; p = p->parentNode()) m = SNMatrix4Multiply(p->transform(), m);
    return m;
}

size_t SNNode::depth() const {
    size_t d = 0;
    for (SNNode* p = parentNode(); p; p = p->parentNode()) ++d;
    return d;
}

// Levels below this node, 0 for a leaf. An explicit stack keeps a deep tree from using up the call
// stack.
size_t SNNode::height() const {
    size_t h = 0;
    std::vector<std::pair<const SNNode*, size_t>> stack{{this, 0}};
    while (!stack.empty()) {
        auto [n, d] = stack.back();
        stack.pop_back();
        h = std::max(h, d);
        for (const auto& c : n->_children) stack.push_back({c.get(), d + 1});
    }
    return h;
}

bool SNNode::addChildNode(SNNode* child) { return insertChildNode_atIndex(child, _children.size()); }

bool SNNode::insertChildNode_atIndex(SNNode* child, size_t index) {
    if (!child || _isPresentation) return false;
    // The walk begins at this node, so adding a node to itself is refused along with adding an
    // ancestor.
    for (const SNNode* p = this; p; p = p->parentNode())
        if (p == child) {
            OB_REPORT("-[SNNode addChildNode:]", "a node cannot become its own descendant");
            return false;
        }
    // Checked before anything is changed, so a refused child stays where it was. The child lands
    // at depth() + 1 and brings its own height along.
    if (depth() + 1 + child->height() > maximumDepth) {
        OB_REPORT("-[SNNode addChildNode:]", "the tree would nest deeper than %zu", maximumDepth);
        return false;
    }
    // Taking the child out of its old place may drop the last other reference to it.
    Ref<SNNode> keep(child);
    if (child->parentNode() == this) {
        auto it = std::find(_children.begin(), _children.end(), keep);
        size_t at = size_t(it - _children.begin());
        _children.erase(it);
        // Removing the child shifts later siblings down by one. Moving A to index 2 in A, B, C
        // erases index 0, so it goes in at 1 and gives B, A, C.
        if (at < index) --index;
    } else {
        child->removeFromParentNode();
    }
    // An index past the end appends.
    index = std::min(index, _children.size());
    _children.insert(_children.begin() + ptrdiff_t(index), keep);
    child->_parent = Weak<SNNode>(this);
    return true;
}

void SNNode::removeFromParentNode() {
    Ref<SNNode> parent = _parent.lock();
    if (!parent) return;
    // The parent's reference may be the last one, and _parent is still to be cleared after the
    // erase.
    Ref<SNNode> keep(this);
    auto& siblings = parent->_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), keep), siblings.end());
    _parent = Weak<SNNode>();
}

// Searches breadth first, so the match nearest to this node wins; this node itself is not tested.
// Without recursively nothing is queued and the search ends after the direct children.
Ref<SNNode> SNNode::childNodeWithName_recursively(std::string_view name, bool recursively) const {
    std::deque<const SNNode*> queue{this};
    while (!queue.empty()) {
        const SNNode* n = queue.front();
        queue.pop_front();
        for (const auto& c : n->_children) {
            if (c->_name == name) return c;
            if (recursively) queue.push_back(c.get());
        }
    }
    return nullptr;
}

std::vector<Ref<SNNode>> SNNode::childNodesWithGeometry() const {
    std::vector<Ref<SNNode>> out;
    for (const auto& c : _children)
        if (c->_geometry) out.push_back(c);
    return out;
}

std::vector<Ref<SNNode>> SNNode::childNodesWithCamera() const {
    std::vector<Ref<SNNode>> out;
    for (const auto& c : _children)
        if (c->_camera) out.push_back(c);
    return out;
}

std::vector<Ref<SNNode>> SNNode::childNodesWithLight() const {
    std::vector<Ref<SNNode>> out;
    for (const auto& c : _children)
        if (c->_light) out.push_back(c);
    return out;
}

void SNNode::enumerateHierarchy(const std::function<bool(SNNode*)>& fn) {
    // The stack holds references, so a node that fn takes out of the tree stays alive until its
    // turn and is still visited.
    std::vector<Ref<SNNode>> stack{Ref<SNNode>(this)};
    while (!stack.empty()) {
        Ref<SNNode> n = std::move(stack.back());
        stack.pop_back();
        // A false answer ends the whole walk, not just this branch.
        if (!fn(n.get())) return;
        // Pushed in reverse so that children are visited first to last, each with its subtree
        // before the next. They are read after fn has run, so children it adds to n are visited
        // too.
        for (auto it = n->_children.rbegin(); it != n->_children.rend(); ++it) stack.push_back(*it);
    }
}

SNBox SNNode::boundingBox() const { return _geometry ? _geometry->boundingBox() : SNBox{}; }

// Measured in this node's own space, so its own transform is left out, and from the stored values
// rather than the animated ones. Boxes are mapped as boxes, so the result can be larger than the
// mesh needs.
SNBox SNNode::subtreeBoundingBox() const {
    SNBox box = boundingBox();
    std::vector<std::pair<const SNNode*, SNMatrix4>> stack;
    for (const auto& c : _children) stack.push_back({c.get(), c->transform()});
    while (!stack.empty()) {
        auto [n, m] = stack.back();
        stack.pop_back();
        box.add(SNBoxTransform(n->boundingBox(), m));
        for (const auto& c : n->_children) stack.push_back({c.get(), SNMatrix4Multiply(m, c->transform())});
    }
    return box;
}

// The copy has no parent. Geometry and embedded animations are shared with the original, while
// camera and light are copied so that each tree can change its own. Animations added by key are
// not carried over.
Ref<SNNode> SNNode::clone() const {
    auto copyOne = [](const SNNode* from) {
        Ref<SNNode> n = node();
        n->_name = from->_name;
        n->_position = from->_position;
        n->_rotation = from->_rotation;
        n->_scale = from->_scale;
        n->_geometry = from->_geometry;
        n->_camera = from->_camera ? from->_camera->copy() : nullptr;
        n->_light = from->_light ? from->_light->copy() : nullptr;
        n->_embedded = from->_embedded;
        return n;
    };
    Ref<SNNode> root = copyOne(this);
    // The plain pointers stay valid because each copy is already owned by its parent, and root
    // holds the whole tree.
    std::vector<std::pair<const SNNode*, SNNode*>> stack{{this, root.get()}};
    while (!stack.empty()) {
        auto [from, to] = stack.back();
        stack.pop_back();
        for (const auto& c : from->_children) {
            Ref<SNNode> copy = copyOne(c.get());
            copy->_parent = Weak<SNNode>(to);
            to->_children.push_back(copy);
            stack.push_back({c.get(), copy.get()});
        }
    }
    return root;
}

// --- Animations -----------------------------------------------------------------------------------

void SNNode::addAnimation_forKey(UXAnimation* animation, const std::string& key) {
    // Only basic animations are taken; presentedValues casts to that type without checking again.
    auto* basic = dynamic_cast<UXBasicAnimation*>(animation);
    if (!basic || key.empty() || _isPresentation) return;
    if (!animatable(basic->keyPath())) {
        OB_REPORT("-[SNNode addAnimation:forKey:]", "cannot animate the key path '%s'", basic->keyPath().c_str());
        return;
    }
    Ref<UXAnimation> a = animation->copy();
    double now = UXCurrentMediaTime();
    // Timing that is not a number never shows, and is not kept.
    if (!std::isfinite(a->beginTime()) || !std::isfinite(a->duration()) || a->duration() < 0 ||
        !(a->speed() == a->speed()) || std::isnan(a->repeatCount())) {
        OB_REPORT("-[SNNode addAnimation:forKey:]", "the animation '%s' has timing that is not a number", key.c_str());
        return;
    }
    auto it = std::find_if(_animations.begin(), _animations.end(), [&](const Running& r) { return r.key == key; });
    if (it != _animations.end()) {
        Running old = std::move(*it);
        _animations.erase(it);
        stop(std::move(old), false);
    }
    // Begin and duration must be settled before endLayerTime is asked for. 0 stands for now and
    // for the current transaction's duration.
    if (a->beginTime() == 0) a->setBeginTime(now);
    if (a->duration() == 0) a->setDuration(UXTransaction::animationDuration());
    a->transactionGroups() = UXTransaction::groupsForAddedAnimation();
    Running r{key, a, nullptr};
    double end = a->endLayerTime();
    // An animation that repeats for ever has no finite end; it gets no timer and runs until it is
    // removed or replaced.
    if (std::isfinite(end)) {
        Weak<SNNode> weak(this);
        UXAnimation* raw = a.get();
        // An end already past fires at once. The node is held weakly so the timer does not keep it
        // alive, and raw serves only to find the entry.
        r.stopTimer = timerAt(std::max(end, now), [weak, raw](OBTimer*) {
            if (Ref<SNNode> n = weak.lock()) n->animationReachedEnd(raw);
        });
    }
    _animations.push_back(std::move(r));
}

Ref<UXAnimation> SNNode::animationForKey(std::string_view key) const {
    for (const auto& r : _animations)
        if (r.key == key) return r.animation;
    return nullptr;
}

std::vector<std::string> SNNode::animationKeys() const {
    std::vector<std::string> keys;
    for (const auto& r : _animations) keys.push_back(r.key);
    return keys;
}

void SNNode::removeAnimationForKey(std::string_view key) {
    auto it = std::find_if(_animations.begin(), _animations.end(), [&](const Running& r) { return r.key == key; });
    if (it == _animations.end()) return;
    Running r = std::move(*it);
    // The entry leaves the list before stop runs, so the list no longer shows an animation that is
    // being ended.
    _animations.erase(it);
    stop(std::move(r), false);
}

void SNNode::removeAllAnimations() {
    std::vector<Running> all = std::move(_animations);
    _animations.clear();
    for (auto& r : all) stop(std::move(r), false);
}

void SNNode::stop(Running r, bool finished) {
    if (r.stopTimer) r.stopTimer->invalidate();
    // An entry kept after its end has already told its delegate, so removing it later stays
    // silent.
    if (r.stopped) return;
    Ref<UXAnimation> a = r.animation;
    if (finished) {
        notifyStopped(a, true);
        return;
    }
    // An interrupted animation's delegate hears it on the main queue's next turn, as layers tell theirs.
    obDispatchAsync(obDispatchGetMainQueue(), [a] { notifyStopped(a, false); });
}

void SNNode::animationReachedEnd(UXAnimation* animation) {
    // The delegate is called from in here and may let go of the last other reference to this node.
    Ref<SNNode> keepSelf(this);
    auto it = std::find_if(_animations.begin(), _animations.end(),
                           [&](const Running& r) { return r.animation.get() == animation; });
    if (it == _animations.end()) return;
    if (animation->isRemovedOnCompletion()) {
        Running r = std::move(*it);
        _animations.erase(it);
        stop(std::move(r), true);
    } else {
        // The animation stays in the list, so it can go on showing its final value, and is marked
        // as already reported.
        if (it->stopTimer) it->stopTimer->invalidate();
        it->stopTimer = nullptr;
        it->stopped = true;
        // stop works on a separate entry without the stopped mark, so the delegate is told this
        // once. It also means the delegate may change _animations freely, since the iterator is
        // not used again.
        Running copy{it->key, it->animation, nullptr};
        stop(std::move(copy), true);
    }
}

// Embedded animations come first, then the added ones in the order they were added. Each starts
// from the result of those before it, so a later one with only a by value builds on an earlier
// one.
SNNode::Values SNNode::presentedValues(double now) const {
    Values v{_position, _rotation, _scale};
    for (const auto& e : _embedded) {
        SNQuaternion q = SNQuaternionFromAxisAngle(v.rotation);
        // The rotation is converted back only when the sample wrote something, since a trip
        // through the quaternion would lose whole turns.
        if (e->sample(this, now, &v.position, &q, &v.scale)) v.rotation = SNQuaternionToAxisAngle(q);
    }
    for (const auto& r : _animations) {
        auto* basic = static_cast<const UXBasicAnimation*>(r.animation.get());
        std::optional<double> progress = basic->progressAtLayerTime(now);
        // No progress means the animation does not show at this time, so it leaves the values
        // alone.
        if (!progress) continue;
        const std::string& path = basic->keyPath();
        if (path == "rotation")
            v.rotation = basicValue(*basic, *progress, v.rotation);
        else if (path == "position")
            v.position = basicValue(*basic, *progress, v.position);
        else
            v.scale = basicValue(*basic, *progress, v.scale);
    }
    return v;
}

SNMatrix4 SNNode::presentationTransform(double now) const {
    // A node without animations skips the sampling.
    if (_animations.empty() && _embedded.empty()) return transform();
    Values v = presentedValues(now);
    return SNMatrix4MakeTRS(v.position, v.rotation, v.scale);
}

SNMatrix4 SNNode::presentationWorldTransform(double now) const {
    SNMatrix4 m = presentationTransform(now);
    // Every ancestor is sampled at the same now, so one matrix never mixes two moments.
    for (SNNode* p = parentNode(); p; p = p->parentNode()) m = SNMatrix4Multiply(p->presentationTransform(now), m);
    return m;
}

// A snapshot without parent, children or animations. It shares geometry, camera and light with the
// live node, so changing those through it changes the original.
Ref<SNNode> SNNode::presentationNode() const {
    double now = UXCurrentMediaTime();
    Ref<SNNode> p = node();
    Values v = presentedValues(now);
    p->_name = _name;
    p->_position = v.position;
    p->_rotation = v.rotation;
    p->_scale = v.scale;
    p->_geometry = _geometry;
    p->_camera = _camera;
    p->_light = _light;
    // From here on the snapshot refuses children and animations, and worldTransform answers with
    // the stored matrix.
    p->_isPresentation = true;
    p->_presentedWorld = presentationWorldTransform(now);
    return p;
}

void SNNode::obRegister(OBRegistry& r) {
    r.def<SNNode, OBObject>("SNNode")
        .property("name", &SNNode::name, &SNNode::setName)
        .property("position", &SNNode::position, &SNNode::setPosition)
        .property("rotation", &SNNode::rotation, &SNNode::setRotation)
        .property("scale", &SNNode::scale, &SNNode::setScale)
        .exposed("worldTransform", &SNNode::worldTransform)
        .exposed("presentationNode", &SNNode::presentationNode)
        .exposed("clone", &SNNode::clone)
        .exposed("childNodesWithGeometry", &SNNode::childNodesWithGeometry)
        .exposed("childNodesWithCamera", &SNNode::childNodesWithCamera)
        .exposed("childNodesWithLight", &SNNode::childNodesWithLight)
        .exposed("animationKeys", &SNNode::animationKeys)
        .exposed("removeAnimationForKey:", &SNNode::removeAnimationForKey)
        .exposed("removeAllAnimations", &SNNode::removeAllAnimations);
}
