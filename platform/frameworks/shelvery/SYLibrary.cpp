#include "SYLibrary.h"

#include "VXLibraryPlist.h"

#include "platform/core/OBRuntime.h"
#include "platform/system/PSDevice.h"

OB_REGISTERS(SYLibrary);

Ref<SYLibrary> SYLibrary::defaultLibrary() {
    static SYLibrary* const shared = adopt(new SYLibrary()).leak();
    return Ref<SYLibrary>(shared);
}

bool SYLibrary::isMultiUser() const { return PSDevice::currentDevice()->model().multiUser; }

bool SYLibrary::isShareableBook(const OBValue& entry) const {
    return !VXLibraryPlist::storeIdFromPlistEntry(entry).empty() && !VXLibraryPlist::isSampleFromPlistEntry(entry).boolValue();
}

void SYLibrary::obRegister(OBRegistry& r) {
    r.def<SYLibrary, OBObject>("SYLibrary")
        .classMethod("defaultLibrary", &SYLibrary::defaultLibrary)
        .exposed("isMultiUser", &SYLibrary::isMultiUser)
        .exposed("isShareableBook:", &SYLibrary::isShareableBook);
}
