#pragma once
// A node of a scene: a name, a transform (position, axis-angle rotation, scale),
// children it owns, and optionally a geometry, a camera and a light. Keyed
// animations of "position", "rotation" and "scale" run on the media clock; the
// presentation node shows what they show at the current media time.
//
// Walks over the tree are iterative, and a child that is the node itself or one
// of its ancestors, or that would nest the tree past maximumDepth, is refused.

#include "platform/core/OBObject.h"
#include "platform/scene/SNAnimation.h"
#include "platform/scene/SNMath.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class OBRegistry;
class OBTimer;
class SNCamera;
class SNGeometry;
class SNLight;
class UXAnimation;

class SNNode : public OBObject {
public:
    static constexpr size_t maximumDepth = 256;

    static Ref<SNNode> node();
    static Ref<SNNode> nodeWithGeometry(SNGeometry* geometry);
    ~SNNode() override;

    const std::string& name() const noexcept { return _name; }
    void setName(std::string name) { _name = std::move(name); }

    // Values that are not finite are refused and change nothing.
    SNVector3 position() const noexcept { return _position; }
    void setPosition(SNVector3 p);
    SNVector4 rotation() const noexcept { return _rotation; }
    void setRotation(SNVector4 r);
    SNVector3 scale() const noexcept { return _scale; }
    void setScale(SNVector3 s);
    // The node's transform in its parent's space; a matrix with shear keeps its nearest
    // rotation and scale, one that is not finite or flattens an axis is refused.
    SNMatrix4 transform() const;
    bool setTransform(const SNMatrix4& m);
    // Through every ancestor; for a presentation node, the presented ancestors.
    SNMatrix4 worldTransform() const;

    SNNode* parentNode() const { return _parent.lock().get(); }
    const std::vector<Ref<SNNode>>& childNodes() const noexcept { return _children; }
    // False (and nothing changes) for a cycle or a tree nested too deep.
    bool addChildNode(SNNode* child);
    bool insertChildNode_atIndex(SNNode* child, size_t index);
    void removeFromParentNode();
    // The first node of the name, breadth first; only direct children unless recursively.
    Ref<SNNode> childNodeWithName_recursively(std::string_view name, bool recursively) const;
    // Direct children only.
    std::vector<Ref<SNNode>> childNodesWithGeometry() const;
    std::vector<Ref<SNNode>> childNodesWithCamera() const;
    std::vector<Ref<SNNode>> childNodesWithLight() const;
    // Every node below, and the node itself, in depth-first order; the walk stops when fn answers false.
    void enumerateHierarchy(const std::function<bool(SNNode*)>& fn);

    const Ref<SNGeometry>& geometry() const noexcept { return _geometry; }
    void setGeometry(Ref<SNGeometry> g);
    const Ref<SNCamera>& camera() const noexcept { return _camera; }
    void setCamera(Ref<SNCamera> c);
    const Ref<SNLight>& light() const noexcept { return _light; }
    void setLight(Ref<SNLight> l);

    // The geometry's box in the node's space (empty without geometry).
    SNBox boundingBox() const;
    // Of the node and everything below it, in the node's space.
    SNBox subtreeBoundingBox() const;

    // A copy of the tree: nodes, cameras and lights copied, geometry shared, animations not.
    Ref<SNNode> clone() const;

    // Keyed animations (a basic animation of "position", "rotation" or "scale"). The node runs
    // a copy; an empty key is refused.
    void addAnimation_forKey(UXAnimation* animation, const std::string& key);
    Ref<UXAnimation> animationForKey(std::string_view key) const;
    std::vector<std::string> animationKeys() const;
    void removeAnimationForKey(std::string_view key);
    void removeAllAnimations();

    // A detached copy with the values the animations show at the current media time.
    Ref<SNNode> presentationNode() const;
    bool isPresentationNode() const noexcept { return _isPresentation; }
    // The same values without making a node: the presented transform in the parent's space.
    SNMatrix4 presentationTransform(double mediaTime) const;
    SNMatrix4 presentationWorldTransform(double mediaTime) const;

    // The scene's own animations that move this node (set by the loader).
    void addEmbeddedAnimation(SNAnimation* animation);
    const std::vector<Ref<SNAnimation>>& embeddedAnimations() const noexcept { return _embedded; }

    static void obRegister(OBRegistry&);

private:
    SNNode() = default;
    struct Running {
        std::string key;
        Ref<UXAnimation> animation;
        Ref<OBTimer> stopTimer;
        bool stopped = false;  // its delegate has heard that it finished
    };
    struct Values {
        SNVector3 position;
        SNVector4 rotation;
        SNVector3 scale;
    };
    Values presentedValues(double mediaTime) const;
    size_t depth() const;
    size_t height() const;
    void animationReachedEnd(UXAnimation* animation);
    void stop(Running r, bool finished);

    std::string _name;
    SNVector3 _position{};
    SNVector4 _rotation{0, 1, 0, 0};
    SNVector3 _scale{1, 1, 1};
    Weak<SNNode> _parent;
    std::vector<Ref<SNNode>> _children;
    Ref<SNGeometry> _geometry;
    Ref<SNCamera> _camera;
    Ref<SNLight> _light;
    std::vector<Running> _animations;
    std::vector<Ref<SNAnimation>> _embedded;
    bool _isPresentation = false;
    SNMatrix4 _presentedWorld;
};
