/*
 * Registers the rep under HXWPRep with a factory, which can reach the private constructor.
 */
#include "app/textbook/layout/reps/HXWPTOCRep.h"

#include "platform/core/OBRegistry.h"
#include "platform/ui/UXShapeLayer.h"

OB_REGISTERS(HXWPTOCRep);

void HXWPTOCRep::obRegister(OBRegistry& r) {
    r.def<HXWPTOCRep, HXWPRep>("HXWPTOCRep").factory([] { return Ref<OBObject>(adopt(new HXWPTOCRep())); });
}
