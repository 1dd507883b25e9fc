/*
 * Registers the background rep under its own class name, with a factory so it can be made by that
 * name.
 */
#include "app/textbook/widgets/reps/HXWWidgetBackgroundRep.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(HXWWidgetBackgroundRep);

void HXWWidgetBackgroundRep::obRegister(OBRegistry& r) {
    r.def<HXWWidgetBackgroundRep, RVDShapeRep>("HXWWidgetBackgroundRep")
        .factory([] { return Ref<OBObject>(adopt(new HXWWidgetBackgroundRep())); });
}
