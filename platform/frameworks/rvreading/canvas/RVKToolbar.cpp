/*
 * Registers the toolbar with a factory giving it the toolkit's height and no width yet.
 */
#include "RVKToolbar.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(RVKToolbar);

void RVKToolbar::obRegister(OBRegistry& r) {
    r.def<RVKToolbar, UXToolbar>("RVKToolbar").factory([] {
        return Ref<OBObject>(UXView::makeWithFrame<RVKToolbar>({{0, 0}, {0, UXToolbar::height}}));
    });
}
