#include "arkivo/files/RKKeyBag.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/coffrel/CFRDevice.h"
#include "platform/frameworks/coffrel/CFRKeyBag.h"
#include "platform/frameworks/coffrel/CFRStatus.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/frameworks/rekeep/RKLog.h"
#include "platform/frameworks/rekeep/RKRandomData.h"

#include <cerrno>

OB_REGISTERS(RKKeyBag);

#define KB_INFO(function, ...) RK_LOG_INFO("RKKeyBag", function, __VA_ARGS__)

namespace {

OBData bytesOf(std::string_view text) { return OBData(text.data(), text.size()); }

// Maps a failed library call to the answer of the operation: false with the error.
bool failed(int rc, const char* description, Ref<OBError>* outError) {
    return obSetError(outError, RKKeyBag::errorWithReturnCode_description(rc, description));
}

int codeForLibraryCode(int rc, int savedErrno) {
    switch (rc) {
        case kCFRSuccess: return 0;
        case kCFRErrorGeneral: return int(RKErrorCodeGeneral);
        case kCFRErrorDeviceLocked: return int(RKErrorCodeDeviceLocked);
        case kCFRErrorBadSecret: return int(RKErrorCodeWrongPassword);
        case kCFRErrorExists: return int(RKErrorCodeExists);
        case kCFRErrorErrno: return int(RKError::codeForErrno(savedErrno));
        case kCFRErrorNotFound: return int(RKErrorCodeNotFound);
        default:
            RK_LOG_DEFAULT("RKKeyBag", "+[RKKeyBag codeWithReturnCode:]", "No code for Coffrel error: %d", rc);
            return int(RKErrorCodeIO);
    }
}

}  // namespace

bool RKKeyBag::wasDeviceUnlockedSinceBoot() { return CFRDeviceUnlockedSinceBoot() == 1; }
bool RKKeyBag::isDeviceKeyBagLocked() { return CFRGetDeviceLockState(nullptr) == 1; }

int64_t RKKeyBag::codeWithReturnCode(int returnCode) { return codeForLibraryCode(returnCode, errno); }

Ref<OBError> RKKeyBag::errorWithReturnCode_description(int returnCode, std::string_view description) {
    return RKError::errorWithCode_format(codeWithReturnCode(returnCode), "%@ (%d)", description, returnCode);
}

Ref<OBError> RKKeyBag::errorWithReturnCode_path_description(int returnCode, std::string_view path,
                                                            std::string_view description) {
    int savedErrno = errno;
    if (returnCode == kCFRErrorErrno)
        return RKError::errorWithCode_path_format(RKError::codeForErrno(savedErrno), path, "%@ (%d/%d)", description,
                                                  returnCode, savedErrno);
    return RKError::errorWithCode_path_format(codeForLibraryCode(returnCode, savedErrno), path, "%@ (%d)", description,
                                              returnCode);
}

Ref<RKKeyBag> RKKeyBag::make(CFRKeyBag* handle, bool OTA) {
    if (!handle) {
        OB_REPORT("-[RKKeyBag initWithHandle:OTA:]", "Null keybag handle");
        return nullptr;
    }
    return adopt(new RKKeyBag(Ref<CFRKeyBag>(handle), OTA));
}

Ref<RKKeyBag> RKKeyBag::keybagWithData_error(const OBData& data, Ref<OBError>* outError) {
    if (data.empty()) OB_REPORT("+[RKKeyBag keybagWithData:error:]", "No keybag data");
    Ref<CFRKeyBag> handle;
    int rc = CFRKeyBagCreateWithData(data, &handle);
    KB_INFO("+[RKKeyBag keybagWithData:error:]", "CFRKeyBagCreateWithData: %d %p", rc, static_cast<void*>(handle.get()));
    if (rc != kCFRSuccess) {
        failed(rc, "CFRKeyBagCreateWithData error", outError);
        return nullptr;
    }
    if (!handle) {
        OB_REPORT("+[RKKeyBag keybagWithData:error:]", "CFRKeyBagCreateWithData succeeded but handle is null");
        return nullptr;
    }
    return make(handle.get(), false);
}

Ref<RKKeyBag> RKKeyBag::unlockedKeyBagWithData_password_error(const OBData& data, std::string_view password,
                                                              Ref<OBError>* outError) {
    Ref<RKKeyBag> bag = keybagWithData_error(data, outError);
    if (!bag || !bag->unlockWithPassword_error(password, outError)) return nullptr;
    return bag;
}

Ref<RKKeyBag> RKKeyBag::create(bool OTA, const OBData& secret, Ref<OBError>* outError) {
    Ref<CFRKeyBag> handle;
    int rc = OTA ? CFRKeyBagCreateOTABackup(&secret, &handle) : CFRKeyBagCreateBackup(&secret, &handle);
    const char* call = OTA ? "CFRKeyBagCreateOTABackup" : "CFRKeyBagCreateBackup";
    const char* method = OTA ? "+[RKKeyBag OTAKeyBagWithSecret:error:]" : "+[RKKeyBag keybagWithPassword:error:]";
    KB_INFO(method, "%s: %d %p", call, rc, static_cast<void*>(handle.get()));
    if (rc != kCFRSuccess) {
        failed(rc, OTA ? "CFRKeyBagCreateOTABackup error" : "CFRKeyBagCreateBackup error", outError);
        return nullptr;
    }
    if (!handle) {
        OB_REPORT(method, "%s succeeded but handle is null", call);
        return nullptr;
    }
    return make(handle.get(), OTA);
}

Ref<RKKeyBag> RKKeyBag::keybagWithPassword_error(const std::optional<std::string>& password, Ref<OBError>* outError) {
    return create(false, password ? bytesOf(*password) : OBData(), outError);
}

Ref<RKKeyBag> RKKeyBag::OTAKeyBagWithData_error(const OBData& data, Ref<OBError>* outError) {
    Ref<RKKeyBag> bag = keybagWithData_error(data, outError);
    if (bag) bag->setOTA(true);
    return bag;
}

Ref<RKKeyBag> RKKeyBag::OTAKeyBagWithSecret_error(const OBData* secret, Ref<OBError>* outError) {
    if (!secret) {
        OB_REPORT("+[RKKeyBag OTAKeyBagWithSecret:error:]", "Null secret");
        return nullptr;
    }
    return create(true, *secret, outError);
}

RKKeyBag* RKKeyBag::sharedOTAKeyBag() {
    static RKKeyBag* shared = make(CFROTABackupKeyBag(), true).leak();
    return shared;
}

bool RKKeyBag::unregisterOTAKeyBagWithError(Ref<OBError>* outError) {
    int rc = CFRKeyBagRegisterOTABackup(nullptr, nullptr);
    KB_INFO("+[RKKeyBag unregisterOTAKeyBagWithError:]", "CFRKeyBagRegisterOTABackup(NULL, NULL): %d", rc);
    return rc == kCFRSuccess || failed(rc, "CFRKeyBagRegisterOTABackup error", outError);
}

void RKKeyBag::startOTABackup() {
    KB_INFO("+[RKKeyBag startOTABackup]", "CFROTABackupStart()");
    if (int rc = CFROTABackupStart(); rc != 0)
        RK_LOG_DEFAULT("RKKeyBag", "+[RKKeyBag startOTABackup]", "CFROTABackupStart returned %d", rc);
}

void RKKeyBag::stopOTABackup() {
    KB_INFO("+[RKKeyBag stopOTABackup]", "CFROTABackupStop()");
    if (int rc = CFROTABackupStop(); rc != 0)
        RK_LOG_DEFAULT("RKKeyBag", "+[RKKeyBag stopOTABackup]", "CFROTABackupStop returned %d", rc);
}

OBData RKKeyBag::randomSecret() {
    KB_INFO("+[RKKeyBag randomSecret]", "Generating random keybag secret");
    return RKRandomDataWithLength(32).value_or(OBData());
}

bool RKKeyBag::registerWithPasscode_error(std::string_view passcode, Ref<OBError>* outError) {
    auto data = dataWithError(outError);
    if (!data) return false;
    OBData code = bytesOf(passcode);
    int rc = CFRKeyBagRegisterOTABackup(&*data, &code);
    KB_INFO("-[RKKeyBag registerWithPasscode:error:]", "CFRKeyBagRegisterOTABackup(%p): %d",
            static_cast<void*>(_handle.get()), rc);
    return rc == kCFRSuccess || failed(rc, "CFRKeyBagRegisterOTABackup error", outError);
}

bool RKKeyBag::unlockWithPassword_error(std::string_view password, Ref<OBError>* outError) {
    return unlockWithSecret_error(bytesOf(password), outError);
}

bool RKKeyBag::unlockWithSecret_error(const OBData& secret, Ref<OBError>* outError) {
    int rc = CFRKeyBagUnlock(_handle.get(), secret);
    KB_INFO("-[RKKeyBag unlockWithSecret:error:]", "CFRKeyBagUnlock(%p): %d", static_cast<void*>(_handle.get()), rc);
    return rc == kCFRSuccess || failed(rc, "CFRKeyBagUnlock error", outError);
}

bool RKKeyBag::changePasswordFrom_toPassword_error(std::string_view oldPassword, std::string_view newPassword,
                                                   Ref<OBError>* outError) {
    return changeSecretFrom_toSecret_error(bytesOf(oldPassword), bytesOf(newPassword), outError);
}

bool RKKeyBag::changeSecretFrom_toSecret_error(const OBData& oldSecret, const OBData& newSecret, Ref<OBError>* outError) {
    int rc = CFRKeyBagChangeSecret(_handle.get(), oldSecret, newSecret);
    KB_INFO("-[RKKeyBag changeSecretFrom:toSecret:error:]", "CFRKeyBagChangeSecret(%p): %d",
            static_cast<void*>(_handle.get()), rc);
    return rc == kCFRSuccess || failed(rc, "CFRKeyBagChangeSecret error", outError);
}

std::optional<OBData> RKKeyBag::dataWithError(Ref<OBError>* outError) {
    OBData data;
    int rc = CFRKeyBagCopyData(_handle.get(), &data);
    KB_INFO("-[RKKeyBag dataWithError:]", "CFRKeyBagCopyData(%p): %d, size %lu", static_cast<void*>(_handle.get()), rc,
            uint64_t(data.length()));
    if (rc != kCFRSuccess) {
        failed(rc, "CFRKeyBagCopyData error", outError);
        return std::nullopt;
    }
    if (data.empty()) OB_REPORT("-[RKKeyBag dataWithError:]", "CFRKeyBagCopyData succeeded but data is null");
    return data;
}

std::optional<OBData> RKKeyBag::UUIDWithError(Ref<OBError>* outError) {
    OBData uuid;
    int rc = CFRKeyBagCopyUUID(_handle.get(), &uuid);
    if (rc != kCFRSuccess) {
        KB_INFO("-[RKKeyBag UUIDWithError:]", "CFRKeyBagCopyUUID(%p): %d", static_cast<void*>(_handle.get()), rc);
        failed(rc, "CFRKeyBagCopyUUID error", outError);
        return std::nullopt;
    }
    if (uuid.empty()) OB_REPORT("-[RKKeyBag UUIDWithError:]", "CFRKeyBagCopyUUID succeeded but data is null");
    return uuid;
}

std::string RKKeyBag::description() const {
    return obStringWithFormat("<RKKeyBag: handle=%p, OTA=%d>", static_cast<void*>(_handle.get()), _OTA);
}

void RKKeyBag::obRegister(OBRegistry& r) {
    r.def<RKKeyBag, OBObject>("RKKeyBag").factory({}).property("isOTA", &RKKeyBag::isOTA).classMethod(
        "isDeviceKeyBagLocked", &RKKeyBag::isDeviceKeyBagLocked);
}
