#include "platform/frameworks/tradewell/VSPreorder.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSItemImageCollection.h"

OB_REGISTERS(VSPreorder);

Ref<VSPreorder> VSPreorder::initWithPersistentID(int64_t persistentID) {
    Ref<VSPreorder> preorder = adopt(new VSPreorder());
    preorder->_persistentID = persistentID;
    return preorder;
}

void VSPreorder::obRegister(OBRegistry& r) { r.def<VSPreorder, OBObject>("VSPreorder"); }
