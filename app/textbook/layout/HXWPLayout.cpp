/*
 * Hands a text layout's storage its annotation source once the layout joins a layout controller.
 * The registered message reaches the handler, which climbs to the section layout and goes through
 * its info to the page controller, the one that decides whether the storage is updated.
 */
#include "HXWPLayout.h"

#include "HXSectionInfo.h"
#include "HXSectionLayout.h"
#include "RVDLayout+HXAdditions.h"

#include "app/textbook/model/HXWPStorage.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"

OB_REGISTERS(HXWPLayout);

void HXWPLayout::impl_wasAddedToLayoutController(RVDLayoutController*) {
    HXSectionLayout* section = hxSectionLayoutOfLayout(this);
    HXSectionInfo* info = section ? section->sectionInfo() : nullptr;
    HXPageController* controller = info ? info->pageController() : nullptr;
    // A layout outside a section, or in a section without a page controller, leaves its storage as
    // it was.
    if (!controller || !controller->needsAnnotationSourceForLayout(this)) return;
    if (auto* storage = dynamic_cast<HXWPStorage*>(this->storage()))
        storage->updateAnnotationSourceWithContentNode(controller->contentNode());
}

void HXWPLayout::obRegister(OBRegistry& r) {
    r.def<HXWPLayout, RVWPLayout>("HXWPLayout")
        .factory([] { return Ref<OBObject>(HXWPLayout::make()); })
        .dispatched("wasAddedToLayoutController:", &HXWPLayout::impl_wasAddedToLayoutController);
}
