#pragma once
// Owns a layout tree for a list of infos and validates it: each invalid layout
// after the layouts it depends on, parents before children, in passes until
// nothing is invalid. Works without a canvas (offscreen pagination runs one on a
// worker thread): all of a controller's work happens on the thread that uses it.
//
// Dependencies come from each parent's additionalDependenciesForChildLayout:.
// The controller remembers them, so invalidating a layout invalidates exactly
// the layouts that depend on it (transitively). A cycle of dependencies is
// reported and broken where it closes, never followed round.
//
// The tree is locked while it changes or is validated, so a pass on a worker
// and an invalidation from the main thread take turns.

#include "platform/core/OBObject.h"

#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

class OBRegistry;
class RVDAbstractLayout;
class RVDInfo;
class RVDLayout;
class RVDRootLayout;

class RVDLayoutController : public OBObject {
public:
    // Passes of validation before a tree that keeps invalidating itself is given up (reported).
    static constexpr int kMaxValidationPasses = 16;

    static Ref<RVDLayoutController> makeWithCanvas(OBObject* canvas);  // "initWithCanvas:", canvas not held
    ~RVDLayoutController() override;

    OBObject* canvas() const { return _canvas.lock().get(); }  // "canvas"
    RVDRootLayout* rootLayout() const noexcept { return _root.get(); }  // "rootLayout"
    // The infos laid out at the top; their layouts are made on the next validation.
    void setInfos(std::vector<Ref<RVDInfo>> infos);  // "setInfos:"
    const std::vector<Ref<RVDInfo>>& infos() const noexcept { return _infos; }  // "infos"

    RVDLayout* layoutForInfo(const RVDInfo* info) const;  // "layoutForInfo:": the first made
    RVDLayout* layoutForInfo_childOfLayout(const RVDInfo* info, const RVDAbstractLayout* parent) const;
    std::vector<RVDLayout*> layoutsForInfo(const RVDInfo* info) const;  // "layoutsForInfo:"
    RVDLayout* validatedLayoutForInfo(const RVDInfo* info);             // "validatedLayoutForInfo:"

    void validateLayoutWithDependencies(RVDLayout* layout);  // "validateLayoutWithDependencies:"
    void validateLayouts();                                   // "validateLayouts"
    bool needsValidation() const;

    // Dispatched: true without a canvas.
    bool isLayoutOffscreen();  // "isLayoutOffscreen"
    // Dispatched: the nearest ancestor of the layout conforming to the protocol.
    OBObject* ancestorLayoutOfLayout_orDelegateConformingToProtocol(RVDAbstractLayout* layout,
                                                                   const std::string& protocol);

    // Told (once per change) when a layout became invalid, so a canvas can schedule a pass.
    void setInvalidationHandler(std::function<void()> handler) { _onInvalidate = std::move(handler); }
    // Held while the tree changes or is validated; recursive, as validating a layout may invalidate others.
    std::unique_lock<std::recursive_mutex> lockTree() const { return std::unique_lock<std::recursive_mutex>(_treeMutex); }
    // Dependency cycles broken so far.
    size_t brokenCycleCount() const noexcept { return _brokenCycles; }

    // The tree's calls.
    void i_attachSubtree(RVDAbstractLayout* subtree);
    void i_detachSubtree(RVDAbstractLayout* subtree);
    void i_layoutInvalidated(RVDLayout* layout, bool dependents);

    static void obRegister(OBRegistry&);

protected:
    explicit RVDLayoutController(OBObject* canvas);

private:
    bool impl_isLayoutOffscreen() { return canvas() == nullptr; }
    OBObject* impl_ancestorLayout(RVDAbstractLayout* layout, const std::string& protocol);
    std::vector<RVDLayout*> dependenciesOf(RVDLayout* layout);
    void validateOne(RVDLayout* layout, const std::vector<RVDLayout*>& dependencies);
    void forget(RVDLayout* layout);

    Weak<OBObject> _canvas;
    Ref<RVDRootLayout> _root;
    std::vector<Ref<RVDInfo>> _infos;
    std::unordered_map<const RVDInfo*, std::vector<RVDLayout*>> _byInfo;
    // A layout → the layouts that depend on it, as last validated.
    std::unordered_map<const RVDLayout*, std::vector<RVDLayout*>> _dependents;
    size_t _invalidCount = 0;  // an upper bound: recounted by each pass
    size_t _brokenCycles = 0;
    bool _validating = false;
    std::function<void()> _onInvalidate;
    mutable std::recursive_mutex _treeMutex;
};
