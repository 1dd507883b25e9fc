#pragma once
// A gesture target that runs a block when a short tap ends: a panel's title
// that toggles its description, a button drawn on a layer. The block runs
// once: a second ended state finds it gone.

#include "platform/core/OBObject.h"
#include "platform/frameworks/rvreading/canvas/RVDGesture.h"

#include <functional>

class OBRegistry;

class HXWTapGestureAction : public OBObject, public RVDGestureTarget {
public:
    // "initWithAction:"
    static Ref<HXWTapGestureAction> makeWithAction(std::function<void()> action);
    void initWithAction(std::function<void()> action) { _action = std::move(action); }

    bool canHandleGesture(RVDGesture* gesture) override;  // "canHandleGesture:": a short tap
    bool handleGesture(RVDGesture* gesture) override;     // "handleGesture:": YES in every state
    std::function<void()> action() const { return _action; }
    void setAction(std::function<void()> action) { _action = std::move(action); }

    static void obRegister(OBRegistry&);

private:
    HXWTapGestureAction() = default;
    std::function<void()> _action;
};
