/*
 * Lets a rep that is no container hold and hit-test child reps as one would. One function works
 * out the child list from the layout, another searches such children for a gesture, and a third
 * passes a question about image reps to the parent. The registration at the end offers them by
 * selector on RVDContainerRep.
 */
#include "app/textbook/widgets/reps/RVDContainerRep+RVWAdditions.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDContainerRep.h"

OB_REGISTERS_FN(obRegisterRVDContainerRepRVWAdditions);

namespace {

// Compares by identity and in order: reps for layouts B, A do not match wanted A, B. A child that
// has since been given another parent fails too, so that it gets claimed again.
bool childrenStillMatch(RVDRep* rep, const std::vector<RVDLayout*>& wanted) {
    const auto& current = rep->childReps();
    if (current.size() != wanted.size()) return false;
    for (size_t i = 0; i < wanted.size(); ++i)
        if (current[i]->layout() != wanted[i] || current[i]->parentRep() != rep) return false;
    return true;
}

}  // namespace

std::vector<Ref<RVDRep>> rvw_childrenFromLayoutInContainerRep(RVDRep* rep) {
    if (!rep || !rep->layout()) return {};
    std::vector<RVDLayout*> wanted;
    // Children that are not RVDLayout are left out of both the comparison and the result.
    for (const Ref<RVDAbstractLayout>& child : rep->layout()->children())
        if (auto* l = dynamic_cast<RVDLayout*>(child.get())) wanted.push_back(l);
    std::vector<Ref<RVDRep>> out;
    if (childrenStillMatch(rep, wanted)) {
        out = rep->childReps();
    } else {
        RVDCanvas* canvas = rep->canvas();
        static const OBSel willLayout = obSel("canvas:willLayoutRep:");
        for (RVDLayout* layout : wanted) {
            // A rep the canvas already has for the layout is reused, and only a new one is
            // registered and announced to the delegate.
            Ref<RVDRep> child(canvas ? canvas->repForLayout(layout) : nullptr);
            if (!child) {
                child = RVDRep::newRepForLayout_canvas(layout, canvas);
                // A layout that yields no rep is skipped, so the result can be shorter than the
                // list of layouts.
                if (!child) continue;
                if (canvas) obSend<void>(canvas, OB_SEL("i_registerRep:"), child.get());
                OBObject* delegate = canvas ? canvas->delegate() : nullptr;
                if (delegate && obRespondsToSelector(delegate, willLayout))
                    obSend<void>(delegate, willLayout, static_cast<OBObject*>(canvas), static_cast<OBObject*>(child.get()));
            }
            child->setParentRep(rep);
            out.push_back(std::move(child));
        }
    }
    // Runs after every child has its parent, for kept and new children alike. Reps that do not
    // know the selector are passed over.
    static const OBSel update = obSel("updateChildrenFromLayout");
    for (const Ref<RVDRep>& child : out)
        if (obRespondsToSelector(child.get(), update)) obSend<void>(child.get(), update);
    return out;
}

RVDRep* rvw_containerRep_hitRep_withGesture_passingTest(RVDRep* rep, GFPoint point, OBObject* gesture, const RVDHitTest& test) {
    if (!rep) return nullptr;
    const GFPoint inCanvas = rep->convertNaturalPointToUnscaledCanvas(point);
    const std::vector<Ref<RVDRep>> children = rep->childRepsForHitTesting();
    // Goes from the last child to the first, so where two overlap the later one wins.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (RVDRep* hit = RVDSendGestureHit(it->get(), inCanvas, gesture, test)) return hit;
    // Reached only when no child took the hit. A rep refused by the test gives null, not some
    // other rep.
    RVDRep* own = rep->hitRep(inCanvas);
    return own && (!test || test(own)) ? own : nullptr;
}

bool rvw_shouldHitTestChildImageRep(RVDRep* rep, RVDRep* imageRep) {
    RVDRep* parent = rep ? rep->parentRep() : nullptr;
    static const OBSel asked = obSel("shouldHitTestChildImageRep:");
    // The cast also covers a missing parent, since casting null gives null. If the parent answers
    // with this same function it asks its own parent in turn, and the chain ends in false at the
    // first parent that is not a container.
    if (!dynamic_cast<RVDContainerRep*>(parent) || !obRespondsToSelector(parent, asked)) return false;
    return obSend<bool>(parent, asked, static_cast<OBObject*>(imageRep));
}

void obRegisterRVDContainerRepRVWAdditions(OBRegistry& r) {
    r.extend("RVDContainerRep")
        .classFunction("childrenFromLayoutInContainerRep:", +[](OBObject*, OBSel, OBObject* rep) {
            return rvw_childrenFromLayoutInContainerRep(dynamic_cast<RVDRep*>(rep));
        })
        .classFunction("containerRep:hitRep:withGesture:passingTest:",
                       +[](OBObject*, OBSel, OBObject* rep, GFPoint point, OBObject* gesture, const RVDHitTest& test) {
                           return rvw_containerRep_hitRep_withGesture_passingTest(dynamic_cast<RVDRep*>(rep), point, gesture,
                                                                                  test);
                       })
        .function("shouldHitTestChildImageRep:", +[](OBObject* self, OBSel, OBObject* imageRep) {
            return rvw_shouldHitTestChildImageRep(dynamic_cast<RVDRep*>(self), dynamic_cast<RVDRep*>(imageRep));
        });
}
