/*
 * Opens plain file handles and sets the factory's one protection class on each before handing it
 * out. No caller can therefore write through a handle whose class is not yet set. A handle whose
 * class cannot be set is closed and never returned.
 */
#include "arkivo/files/RKProtectionClassFileHandleFactory.h"

#include "arkivo/files/RKBasicFileHandle.h"
#include "arkivo/files/RKProtectionClass.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/frameworks/rekeep/RKLog.h"

OB_REGISTERS(RKProtectionClassFileHandleFactory);

Ref<RKProtectionClassFileHandleFactory> RKProtectionClassFileHandleFactory::factoryWithProtectionClass(int protectionClass) {
    // Class 0 stands for none recorded, so there would be nothing to set; it is refused along with
    // negative values.
    if (protectionClass < 1) {
        OB_REPORT("-[RKProtectionClassFileHandleFactory initWithProtectionClass:]", "Invalid protection class: %d",
                  protectionClass);
        return nullptr;
    }
    return adopt(new RKProtectionClassFileHandleFactory(protectionClass));
}

Ref<RKFileHandle> RKProtectionClassFileHandleFactory::fileHandleWithPath_flags_mode_error(const std::string& path,
                                                                                          int flags, uint16_t mode,
                                                                                          Ref<OBError>* outError) {
    Ref<RKBasicFileHandle> handle = RKBasicFileHandle::basicFileHandleWithPath_flags_mode_error(path, flags, mode, outError);
    if (!handle) return nullptr;
    RK_LOG_INFO("RKProtectionClassFileHandleFactory",
                "-[RKProtectionClassFileHandleFactory fileHandleWithPath:flags:mode:error:]",
                "Setting protection class to %d: %@", _protectionClass, path);
    // Kept apart from outError so that it can be wrapped below: the caller sees RKErrorCodeIO, and
    // a locked device shows only in the error underneath.
    Ref<OBError> underlying;
    if (!RKProtectionClass::setWithFD_value_error(handle->fd(), _protectionClass, &underlying)) {
        // An error from the close is dropped, so the failure reported is the one about the class.
        handle->closeWithError(nullptr);
        obSetError(outError, RKError::errorWithCode_error_path_format(RKErrorCodeIO, underlying, path,
                                                                      "Error setting protection class to %d",
                                                                      _protectionClass));
        return nullptr;
    }
    return handle;
}

void RKProtectionClassFileHandleFactory::obRegister(OBRegistry& r) {
    r.def<RKProtectionClassFileHandleFactory, OBObject>("RKProtectionClassFileHandleFactory")
        .factory({})
        .adopts("RKFileHandleFactory")
        .classMethod("factoryWithProtectionClass:", &RKProtectionClassFileHandleFactory::factoryWithProtectionClass);
}
