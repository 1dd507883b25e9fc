#pragma once
// The backup key bag: a thin owner of one key-protection library handle that
// turns the library's return codes into backup errors and logs every call.
// Passwords reach the library as their UTF-8 bytes; neither they nor any key
// ever reach a log.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"

#include <optional>
#include <string>
#include <string_view>

#include "platform/frameworks/coffrel/CFRKeyBag.h"
class OBError;
class OBRegistry;

class RKKeyBag : public OBObject {
public:
    static bool wasDeviceUnlockedSinceBoot();
    static bool isDeviceKeyBagLocked();

    // The framework's code for a library code (0 is no error).
    static int64_t codeWithReturnCode(int returnCode);
    static Ref<OBError> errorWithReturnCode_description(int returnCode, std::string_view description);
    // As above with the path; for -6 the code comes from errno, the message holds both codes.
    static Ref<OBError> errorWithReturnCode_path_description(int returnCode, std::string_view path,
                                                             std::string_view description);

    // From the serialised bytes; the key bag is locked.
    static Ref<RKKeyBag> keybagWithData_error(const OBData& data, Ref<OBError>* outError);
    // From the bytes, then unlocked; a wrong password is code 207.
    static Ref<RKKeyBag> unlockedKeyBagWithData_password_error(const OBData& data, std::string_view password,
                                                               Ref<OBError>* outError);
    // A new backup key bag protected by the password (none: an empty secret).
    static Ref<RKKeyBag> keybagWithPassword_error(const std::optional<std::string>& password, Ref<OBError>* outError);
    static Ref<RKKeyBag> OTAKeyBagWithData_error(const OBData& data, Ref<OBError>* outError);
    static Ref<RKKeyBag> OTAKeyBagWithSecret_error(const OBData* secret, Ref<OBError>* outError);
    static RKKeyBag* sharedOTAKeyBag();
    static bool unregisterOTAKeyBagWithError(Ref<OBError>* outError);
    static void startOTABackup();
    static void stopOTABackup();
    // 32 random bytes.
    static OBData randomSecret();

    // initWithHandle:OTA: — keeps its own reference to the handle.
    static Ref<RKKeyBag> make(CFRKeyBag* handle, bool OTA);

    bool registerWithPasscode_error(std::string_view passcode, Ref<OBError>* outError);
    bool unlockWithPassword_error(std::string_view password, Ref<OBError>* outError);
    bool unlockWithSecret_error(const OBData& secret, Ref<OBError>* outError);
    bool changePasswordFrom_toPassword_error(std::string_view oldPassword, std::string_view newPassword,
                                             Ref<OBError>* outError);
    // The class keys stay the same, so files wrapped before still unwrap.
    bool changeSecretFrom_toSecret_error(const OBData& oldSecret, const OBData& newSecret, Ref<OBError>* outError);
    std::optional<OBData> dataWithError(Ref<OBError>* outError);
    std::optional<OBData> UUIDWithError(Ref<OBError>* outError);

    CFRKeyBag* handle() const noexcept { return _handle.get(); }
    bool isOTA() const noexcept { return _OTA; }
    void setOTA(bool OTA) noexcept { _OTA = OTA; }

    std::string description() const override;
    static void obRegister(OBRegistry&);

private:
    RKKeyBag(Ref<CFRKeyBag> handle, bool OTA) : _handle(std::move(handle)), _OTA(OTA) {}
    static Ref<RKKeyBag> create(bool OTA, const OBData& secret, Ref<OBError>* outError);

    Ref<CFRKeyBag> _handle;
    bool _OTA;
};
