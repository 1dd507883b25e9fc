// "initWithStorage:subRange:" on an instance too (a filtered storage made by
// class name): it answers the view of that storage, as the class-side maker does.
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/storage/RVWPFilteredStorage.h"

namespace {

Ref<RVWPFilteredStorage> initWithStorage(OBObject*, OBSel, RVWPStorage* storage, OBRange range) {
    return RVWPFilteredStorage::makeWithStorage_subRange(storage, range);
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVWPFilteredStorageInitializers);

void obRegisterRVWPFilteredStorageInitializers(OBRegistry& r) {
    r.extend<RVWPFilteredStorage>().function("initWithStorage:subRange:", &initWithStorage);
}
