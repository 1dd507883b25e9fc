/*
 * Answers two questions about a card's text: whether to ignore equation alignment, passed on from
 * the shape info, and which side is natural, taken from the interface's direction.
 */
#include "HXNoteCardShapeLayout.h"

#include "HXNoteCardShapeInfo.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/ui/UXApplication.h"

OB_REGISTERS(HXNoteCardShapeLayout);

bool HXNoteCardShapeLayout::textLayoutShouldIgnoreEquationAlignment(OBObject*) {
    // The cast gives null both for a missing info and for one of another class, so either ends in
    // the report and false.
    auto* shape = dynamic_cast<HXNoteCardShapeInfo*>(info());
    if (!shape) {
        RVU_ASSERT_FAILURE("-[HXNoteCardShapeLayout textLayoutShouldIgnoreEquationAlignment:]", "invalid nil value for '%s'",
                           "noteCardShapeInfo");
        return false;
    }
    return shape->ignoreEquationAlignment();
}

int32_t HXNoteCardShapeLayout::naturalAlignmentForTextLayout(OBObject*) {
    // Nothing is cached here; the application is asked on each call.
    return UXApplication::preferredLayoutDirection() == UXUserInterfaceLayoutDirectionRightToLeft ? 1 : 0;
}

void HXNoteCardShapeLayout::obRegister(OBRegistry& r) {
    using C = HXNoteCardShapeLayout;
    r.def<C, RVWPShapeLayout>("HXNoteCardShapeLayout")
        .factory([] { return Ref<OBObject>(adopt(new C())); })
        .exposed("textLayoutShouldIgnoreEquationAlignment:", &C::textLayoutShouldIgnoreEquationAlignment)
        .exposed("naturalAlignmentForTextLayout:", &C::naturalAlignmentForTextLayout);
}
