#pragma once
// Data-protection classes of files (1 and 2 readable only while unlocked, 3
// after first unlock, 4 always, 0 none recorded) and the rules the scanner and
// the engines apply to them. Paths are device paths; FSR forms take the
// file-system path. Getters answer -1 on failure.

#include "platform/core/OBObject.h"

#include <string>
#include <string_view>

class OBError;
class OBRegistry;

class RKProtectionClass : public OBObject {
public:
    static bool isProtected(int protectionClass);
    static bool canBackupWhenLocked(int protectionClass);
    static bool canRestoreWhenLocked(int protectionClass);
    static bool shouldCache(int protectionClass);

    // The descriptor of the file opened for its raw contents (read-only, never following a final link), or -1.
    static int openRawEncryptedWithPath_error(std::string_view path, Ref<OBError>* outError);
    static int openRawEncryptedWithPathFSR_error(const std::string& pathFSR, Ref<OBError>* outError);
    static int getWithPath_error(std::string_view path, Ref<OBError>* outError);
    static int getWithPathFSR_error(const std::string& pathFSR, Ref<OBError>* outError);
    static bool setWithPath_value_error(std::string_view path, int value, Ref<OBError>* outError);
    static bool setWithPathFSR_value_error(const std::string* pathFSR, int value, Ref<OBError>* outError);
    static int getWithFD_error(int fd, Ref<OBError>* outError);
    // Code 208 when the device is locked and the class cannot be given while locked.
    static bool setWithFD_value_error(int fd, int value, Ref<OBError>* outError);

    static void obRegister(OBRegistry&);

private:
    RKProtectionClass() = default;
};
