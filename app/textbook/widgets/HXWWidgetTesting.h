/*
 * Stands in for real widgets so that layout code can run against known answers. THXWWidgetInfo
 * holds the names of its layout and rep classes; THXWWidgetLayout passes questions about where it
 * stands to its delegate, and THXWFixedLayoutDelegate replies from plain fields. The info and the
 * delegate register themselves in make, but the layout does so in ensureRegistered, which a test
 * has to call before the class can be found by name. The layout holds its delegate weakly, so the
 * test keeps the owning Ref.
 */
#pragma once
// Test support: a widget info (a drawable with child infos and an adornment,
// laid out by the class it names) and a widget layout that keeps its delegate,
// as the widgets built on the base are.

#include "app/textbook/widgets/HXWContainerLayout.h"
#include "app/textbook/widgets/HXWWidgetAdornmentInfo.h"
#include "app/textbook/widgets/HXWWidgetInfo.h"
#include "app/textbook/widgets/HXWWidgetLayout.h"
#include "app/textbook/widgets/HXWWidgetLayoutDelegate.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVDContainerInfo.h"
#include "platform/frameworks/rvreading/infos/RVDDrawableInfo.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"

#include <string>

class THXWWidgetInfo : public RVDDrawableInfo, public RVDContainerInfo, public HXWWidgetInfo {
public:
    // The two class names are plain strings kept for later; a test passes
    // THXWWidgetLayout::kClassName to get the layout below.
    static Ref<THXWWidgetInfo> make(RVPObjectContext* context, GFRect frame, std::string layoutClass = "HXWContainerLayout",
                                    std::string repClass = "HXContainerRep") {
        // A function-local static runs its initializer once per process, so making many infos
        // still defines the class a single time.
        static const bool registered = [] {
            OBRegistry::shared()
                .def<THXWWidgetInfo, RVDDrawableInfo>("THXWWidgetInfo")
                .adopts("HXWWidgetInfo")
                .adopts("RVDContainerInfo")
                .dispatched("layoutClass", &THXWWidgetInfo::impl_layoutClass)
                .dispatched("repClass", &THXWWidgetInfo::impl_repClass);
            return true;
        }();
        (void)registered;
        Ref<THXWWidgetInfo> info = adopt(new THXWWidgetInfo(context, frame));
        info->_layoutClass = std::move(layoutClass);
        info->_repClass = std::move(repClass);
        return info;
    }
    HXWWidgetAdornmentInfo* adornmentInfo() const override { return _adornment.get(); }
    void setAdornmentInfo(Ref<HXWWidgetAdornmentInfo> adornment) override { _adornment = std::move(adornment); }
    // With an adornment set, its own infos are woven in with the children, so the result can be
    // longer than the children vector; without one it is a copy of that vector.
    std::vector<Ref<OBObject>> childInfos() override { return _adornment ? _adornment->interleavedInfosWithInfos(children) : children; }
    void addChild(Ref<RVDInfo> child) {
        // The parent is set before the move, since child is empty afterwards.
        child->setParentInfo(this);
        children.push_back(std::move(child));
    }
    // Pushing here directly skips the parent link that addChild makes.
    std::vector<Ref<OBObject>> children;

private:
    THXWWidgetInfo(RVPObjectContext* context, GFRect frame)
        : RVDDrawableInfo(context, RVDInfoGeometry::makeWithPosition_size_angle(frame.origin, frame.size)) {}
    // The name is resolved each time it is asked for, so the class may be registered after the
    // info is made.
    OBClass* impl_layoutClass() { return classNamed(_layoutClass); }
    OBClass* impl_repClass() { return classNamed(_repClass); }
    std::string _layoutClass, _repClass;
    Ref<HXWWidgetAdornmentInfo> _adornment;
};

// A widget's layout that shapes nothing of its own: it is expanded exactly in mode 1.
class THXWWidgetLayout : public HXWContainerLayout, public HXWWidgetLayout {
public:
    static constexpr const char* kClassName = "THXWWidgetLayout";
    // The constructor is private, so instances come from the factory given here. Repeated calls do
    // nothing after the first.
    static void ensureRegistered() {
        static const bool registered = [] {
            OBRegistry::shared()
                .def<THXWWidgetLayout, HXWContainerLayout>(kClassName)
                .factory([] { return Ref<OBObject>(adopt(new THXWWidgetLayout())); })
                .adopts("HXWWidgetLayout")
                .exposed("delegate", &THXWWidgetLayout::delegate)
                .exposed("setDelegate:", &THXWWidgetLayout::setDelegate)
                .exposed("isExpanded", &THXWWidgetLayout::isExpanded);
            return true;
        }();
        (void)registered;
    }
    // Asked afresh on each call, with nothing cached: mode 1 gives true, 0 and 3 give false, and
    // no delegate reads as 0, so false. The const_cast is there because the delegate's questions
    // take a non-const layout.
    bool isExpanded() const override {
        return HXWWidgetLayoutDelegate::modeOf(delegate(), const_cast<THXWWidgetLayout*>(this)) ==
               HXWWidgetLayoutDelegate::HXWWidgetLayoutModeExpanded;
    }
    bool isCompactFlowPresentation() const override {
        return HXWWidgetLayoutDelegate::isCompactFlowOf(delegate(), const_cast<THXWWidgetLayout*>(this));
    }
    bool isReflowablePresentation() const override {
        return HXWWidgetLayoutDelegate::isReflowablePresentationOf(delegate(), const_cast<THXWWidgetLayout*>(this));
    }
    // Null once the delegate is gone; the layout then reads as standing on a page with no flags.
    OBObject* delegate() const override { return _delegate.lock().get(); }
    void setDelegate(OBObject* delegate) override { _delegate = Weak<OBObject>(delegate); }

private:
    THXWWidgetLayout() = default;
    Weak<OBObject> _delegate;
};

// A widget layout's delegate with fixed answers: the mode, whether the flow is compact, the bounds.
class THXWFixedLayoutDelegate : public OBObject, public HXWWidgetLayoutDelegate {
public:
    // Returns the owning Ref, which the caller has to hold for as long as the layout should get
    // these answers.
    static Ref<THXWFixedLayoutDelegate> make(int64_t mode, GFRect bounds, bool compactFlow = false) {
        static const bool registered = [] {
            // Adoption alone is enough here, with no selectors exposed, because modeOf and its
            // siblings find the overrides by cast.
            OBRegistry::shared()
                .def<THXWFixedLayoutDelegate, OBObject>("THXWFixedLayoutDelegate")
                .adopts("HXWWidgetLayoutDelegate");
            return true;
        }();
        (void)registered;
        Ref<THXWFixedLayoutDelegate> d = adopt(new THXWFixedLayoutDelegate());
        d->mode = mode, d->bounds = bounds, d->compactFlow = compactFlow;
        return d;
    }
    int64_t widgetLayoutMode(OBObject*) override { return mode; }
    bool widgetLayoutIsCompactFlow(OBObject*) override { return compactFlow; }
    bool widgetLayoutIsReflowablePresentation(OBObject*) override { return false; }
    GFRect widgetLayoutBounds() override { return bounds; }
    // Public, so a test can move the widget midway: after setting this to 1 the next isExpanded on
    // a layout using this delegate returns true.
    int64_t mode = 0;
    GFRect bounds = GFRectZero;
    bool compactFlow = false;
};
