#pragma once
// A text box's layout: the shape, and one text layout inside it filling its
// width. A box whose info gives no height takes the text's height.

#include "platform/frameworks/rvreading/layout/RVDShapeLayout.h"

#include "platform/frameworks/rvreading/layout/RVWPLayout.h"

class RVWPShapeLayout : public RVDShapeLayout {
public:
    static Ref<RVWPShapeLayout> makeWithInfo(RVDInfo* info);
    RVWPLayout* containedLayout() const;  // "containedLayout"
    static void obRegister(OBRegistry&);

protected:
    RVWPShapeLayout() = default;

private:
    void impl_updateChildrenFromInfo();
    Ref<RVDLayoutGeometry> impl_computeLayoutGeometry();
    bool impl_wrapsAroundSiblings() { return true; }
};
