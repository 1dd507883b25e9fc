/*
 * Registers the view class with the runtime, with a factory that makes it at zero size.
 */
#include "app/textbook/widgets/media/HXVynIntroMediaView.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(HXVynIntroMediaView);

void HXVynIntroMediaView::obRegister(OBRegistry& r) {
    r.def<HXVynIntroMediaView, UXView>("HXVynIntroMediaView")
        .factory([] { return Ref<OBObject>(makeWithFrame(GFRectZero)); });
}
