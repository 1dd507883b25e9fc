// The stacked container delegate's answers that need a type defined elsewhere.

#include "app/textbook/widgets/HXWStackedControlContainerLayoutDelegate.h"

#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"

// The body builds a Ref to a type the header only declares ahead, so it sits here, where the full
// type is included.
Ref<RVDLayoutGeometry> HXWStackedControlContainerLayoutDelegate::stackedControlContainer_layoutGeometryForLayout(OBObject*,
                                                                                                               RVDLayout*) {
    return nullptr;
}
// A delegate overrides this when a child's text needs other styles.
Ref<OBObject> HXWStackedControlContainerLayoutDelegate::stackedControlContainer_styleProviderForLayout(OBObject*, RVDLayout*) {
    return nullptr;
}
// Independent of the answer for layouts: a delegate that styles both kinds of children overrides
// both.
Ref<OBObject> HXWStackedControlContainerLayoutDelegate::stackedControlContainer_styleProviderForStorage(OBObject*,
                                                                                                      RVWPStorage*) {
    return nullptr;
}
