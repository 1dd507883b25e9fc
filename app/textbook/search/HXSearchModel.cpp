/*
 * Registers the search model with the runtime by name; an instance from the factory has a null
 * context until initWithContext: supplies one.
 */
#include "app/textbook/search/HXSearchModel.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(HXSearchModel);

void HXSearchModel::obRegister(OBRegistry& r) {
    using C = HXSearchModel;
    r.def<C, RVPObject>("HXSearchModel")
        .factory([] { return Ref<OBObject>(C::makeWithContext(nullptr)); })
        .exposed("initWithContext:", &C::initWithContext)
        .property("documentNavigationModel", &C::documentNavigationModel, &C::setDocumentNavigationModel);
}
