#pragma once
// A file-handle factory whose plain handles get one fixed protection class
// right after they are opened (the drive's temporary copies use class 1).

#include "arkivo/files/RKFileHandle.h"

class RKProtectionClassFileHandleFactory : public OBObject, public RKFileHandleFactory {
public:
    // None, reported, for a class below 1.
    static Ref<RKProtectionClassFileHandleFactory> factoryWithProtectionClass(int protectionClass);

    int protectionClass() const noexcept { return _protectionClass; }
    Ref<RKFileHandle> fileHandleWithPath_flags_mode_error(const std::string& path, int flags, uint16_t mode,
                                                          Ref<OBError>* outError) override;

    static void obRegister(OBRegistry&);

private:
    explicit RKProtectionClassFileHandleFactory(int protectionClass) : _protectionClass(protectionClass) {}
    int _protectionClass;
};
