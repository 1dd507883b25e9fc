/*
 * Registers the action protocols by name alone; neither lists a required method here.
 */
#include "HXAnnotationAction.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS_FN(obRegisterAnnotationActionProtocols);

void obRegisterAnnotationActionProtocols(OBRegistry& r) {
    r.protocol("HXAnnotationHost");
    r.protocol("HXAnnotationAction");
}
