/*
 * Publishes the highlight's lines and annotation to the runtime by name, with a factory so that an
 * instance can be made without calling make directly.
 */
#include "HXHighlight.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(HXHighlight);

void HXHighlight::obRegister(OBRegistry& r) {
    r.def<HXHighlight, OBObject>("HXHighlight")
        .factory([] { return Ref<OBObject>(HXHighlight::make()); })
        .exposed("lines", &HXHighlight::lines)
        .exposed("setLines:", &HXHighlight::setLines)
        .exposed("annotation", &HXHighlight::annotation)
        .exposed("setAnnotation:", &HXHighlight::setAnnotation);
}
