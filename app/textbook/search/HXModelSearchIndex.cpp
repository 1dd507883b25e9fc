/*
 * Registers the class with the runtime as a kind of HXSearchIndex, with a factory that passes no
 * context.
 */
#include "app/textbook/search/HXModelSearchIndex.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(HXModelSearchIndex);

void HXModelSearchIndex::obRegister(OBRegistry& r) {
    r.def<HXModelSearchIndex, HXSearchIndex>("HXModelSearchIndex").factory([] {
        return Ref<OBObject>(HXModelSearchIndex::makeWithContext(nullptr));
    });
}
