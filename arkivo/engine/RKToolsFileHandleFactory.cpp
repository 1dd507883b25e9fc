/*
 * Opens restore files behind a byte budget. The factory holds the key bag, the wrapped key and the
 * limit, and picks a decrypting or a plain handle for each path. It then wraps that handle in a
 * bounded proxy, which counts bytes as the caller passes them in, before decryption. Each handle
 * starts with the full limit, so the budget is per file, not per factory.
 */
#include "arkivo/engine/RKToolsFileHandleFactory.h"

#include "arkivo/files/RKBasicFileHandle.h"
#include "arkivo/files/RKEncryptedFileHandle.h"
#include "arkivo/files/RKFileHandleProxy.h"
#include "arkivo/files/RKKeyBag.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rekeep/RKError.h"

namespace {

// Fails a write that would go past the limit, before any of it is written.
class BoundedFileHandle : public RKFileHandleProxy {
public:
    BoundedFileHandle(Ref<RKFileHandle> handle, int64_t limit) : RKFileHandleProxy(std::move(handle)), _left(limit) {}
    int64_t writeWithBytes_length_error(const void* bytes, uint64_t length, Ref<OBError>* outError) override {
        // The sign is tested first because a negative budget cast to unsigned would become huge
        // and let everything through. With a limit of 10 and 8 bytes written, 2 are left: a write
        // of 3 is refused whole, a write of 2 still fits.
        if (_left < 0 || length > uint64_t(_left)) {
            obSetError(outError, RKError::errorWithCode_path_format(RKErrorCodeDeviceWrite, path(),
                                                                    "File is larger than its record says"));
            return -1;
        }
        int64_t written = RKFileHandleProxy::writeWithBytes_length_error(bytes, length, outError);
        // Only bytes the inner handle took are charged; subtracting a -1 from a failed write would
        // enlarge the budget.
        if (written > 0) _left -= written;
        return written;
    }

private:
    int64_t _left;
};

}  // namespace

OB_REGISTERS(RKToolsFileHandleFactory);

RKToolsFileHandleFactory::RKToolsFileHandleFactory(RKKeyBag* keybag, std::optional<OBData> key, int64_t limit)
    : _keybag(keybag), _key(std::move(key)), _limit(limit) {}

Ref<RKToolsFileHandleFactory> RKToolsFileHandleFactory::factoryWithKeybag_key_limit(RKKeyBag* keybag,
                                                                                   std::optional<OBData> key,
                                                                                   int64_t limit) {
    return adopt(new RKToolsFileHandleFactory(keybag, std::move(key), limit));
}

Ref<RKFileHandle> RKToolsFileHandleFactory::fileHandleWithPath_flags_mode_error(const std::string& path, int flags,
                                                                                uint16_t mode, Ref<OBError>* outError) {
    Ref<RKFileHandle> handle;
    // Decryption needs both the bag and the key; flags and mode matter only to the plain handle.
    if (_keybag && _key)
        handle = RKEncryptedFileHandle::encryptedFileHandleForRestoreWithPath_keybag_key_error(path, _keybag.get(), &*_key,
                                                                                              outError);
    else
        handle = RKBasicFileHandle::basicFileHandleWithPath_flags_mode_error(path, flags, mode, outError);
    if (!handle) return nullptr;
    return adopt(new BoundedFileHandle(std::move(handle), _limit));
}

void RKToolsFileHandleFactory::obRegister(OBRegistry& r) {
    r.def<RKToolsFileHandleFactory, OBObject>("RKToolsFileHandleFactory").factory(nullptr).adopts("RKFileHandleFactory");
}
