// The control protocols, registered once.

#include "app/textbook/widgets/canvas/HXWControl.h"
#include "app/textbook/widgets/canvas/HXWControlContainerLayoutDelegate.h"
#include "app/textbook/widgets/canvas/HXWControlContainerRepDelegate.h"
#include "app/textbook/widgets/canvas/HXWControlHosting.h"

#include "platform/core/OBRegistry.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXView.h"

#include <vector>

// Declares to the registry the protocols by which a control, the rep hosting it and a container's
// delegates talk to each other. The registration function runs through the registry hook below,
// and each entry pairs a selector with the signature its sender and its answerer must share.
// Required entries are those an adopter has to answer; optional ones may be left out, so a sender
// has to cope with silence.
OB_REGISTERS_FN(hxwRegisterControlProtocols);

void hxwRegisterControlProtocols(OBRegistry& r) {
    r.protocol(HXWControlProtocol).required<uint64_t()>("tag").required<uint64_t()>("index");
    // Though both reports are required here, HXWTellControlHost still asks whether the host
    // responds before it sends.
    r.protocol(HXWControlHostingProtocol)
        .required<void(OBObject*, OBObject*)>(HXWControlRepWasAdded)
        .required<void(OBObject*, OBObject*)>(HXWControlRepWillBeRemoved)
        .optional<bool(OBObject*, OBObject*)>(HXWControlIsInteractionEnabledForRep);
    r.protocol(HXWControlContainerLayoutDelegateProtocol)
        .optional<std::vector<Ref<OBObject>>(OBObject*)>(HXWControlContainerChildrenForLayout)
        .optional<std::vector<Ref<OBObject>>(OBObject*)>(HXWControlContainerChildInfosForLayout)
        .optional<std::vector<Ref<OBObject>>(OBObject*)>(HXWControlContainerAdditionalChildLayouts)
        .optional<OBObject*(OBObject*, OBObject*)>(HXWControlContainerWPLayoutParentForLayout);
    r.protocol(HXWControlContainerRepDelegateProtocol)
        .optional<void(OBObject*, std::vector<Ref<UXLayer>>*)>(HXWControlContainerAddChildLayersToArray)
        .optional<void(OBObject*, std::vector<Ref<UXView>>*)>(HXWControlContainerAddChildViewsToArray)
        .optional<OBObject*(OBObject*, OBObject*)>(HXWControlContainerViewControllerForView)
        .optional<bool(OBObject*, OBObject*)>(HXWControlContainerAllowTrackingContainedRep)
        .optional<bool(OBObject*)>(HXWControlContainerMasksToBounds);
}
