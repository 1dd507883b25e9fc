/*
 * Describes a restore as a type number plus the one payload that suits it: a single string for an
 * app, plug-in, group or file, a list for several files, neither for the foreground. Modes come
 * from the static factories and have no setters, so a mode can be shared without its meaning
 * changing. The guarded accessors raise when asked of the wrong type, so callers test the type
 * first, while type(), value() and values() can be read on each mode.
 */
#pragma once
// What a cloud restore restores: the device in the foreground, or in the
// background one app, app plug-in, app group, file or list of files, with the
// outcome of a background app restore.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class OBRegistry;
class RKContainer;

enum RKServiceRestoreType : int32_t {
    RKServiceRestoreTypeForeground = 0,
    RKServiceRestoreTypeBackgroundApp = 1,
    RKServiceRestoreTypeBackgroundAppPlugin = 2,
    RKServiceRestoreTypeBackgroundAppGroup = 3,
    RKServiceRestoreTypeBackgroundFile = 4,
    RKServiceRestoreTypeBackgroundFiles = 5,
};

enum RKServiceRestoreErrorCode : int32_t {
    RKServiceRestoreErrorCodeSuccessful = 0,
    RKServiceRestoreErrorCodeFailed = 1,
    RKServiceRestoreErrorCodeCancelled = 2,
};

class RKServiceRestoreMode : public OBObject {
public:
    static Ref<RKServiceRestoreMode> foregroundRestoreMode();
    static Ref<RKServiceRestoreMode> backgroundAppRestoreModeWithBundleID(std::string bundleID);
    static Ref<RKServiceRestoreMode> backgroundAppRestoreModeWithBundleID_errorCode(std::string bundleID, int32_t errorCode);
    static Ref<RKServiceRestoreMode> backgroundAppPluginRestoreModeWithBundleID(std::string bundleID);
    static Ref<RKServiceRestoreMode> backgroundAppGroupRestoreModeWithBundleID(std::string bundleID);
    // A plug-in container with the ID "com.example.app" gives a plug-in mode whose value() is that
    // ID.
    static Ref<RKServiceRestoreMode> backgroundContainerRestoreModeWithContainer(const RKContainer* container);
    static Ref<RKServiceRestoreMode> backgroundFileRestoreModeWithPath(std::string path);
    static Ref<RKServiceRestoreMode> backgroundFilesRestoreModeWithPaths(std::vector<std::string> paths);
    static Ref<RKServiceRestoreMode> restoreModeWithType_value(int32_t type, std::optional<std::string> value);
    static Ref<RKServiceRestoreMode> initWithType_value_errorCode(int32_t type, std::optional<std::string> value,
                                                                   int32_t errorCode);
    static Ref<RKServiceRestoreMode> initWithType_values_errorCode(int32_t type,
                                                                    std::optional<std::vector<std::string>> values,
                                                                    int32_t errorCode);

    // Container types 1, 2 and 3 give restore types 1, 2 and 3; any other raises an invalid argument.
    static int32_t restoreTypeForContainerType(int32_t containerType);
    // Both texts are empty optionals for a number outside their enum, such as type 6 or error code
    // 3, so check before dereferencing.
    static std::optional<std::string> stringForType(int32_t type);
    static std::optional<std::string> stringForErrorCode(int32_t errorCode);

    int32_t type() const noexcept { return _type; }
    // The way to read a plug-in's ID, since bundleID() raises for a plug-in mode.
    const std::optional<std::string>& value() const noexcept { return _value; }
    const std::optional<std::vector<std::string>>& values() const noexcept { return _values; }

    bool isForeground() const noexcept { return _type == RKServiceRestoreTypeForeground; }
    // Defined as "not foreground", so a type number outside the enum would also count as
    // background although none of the five specific tests holds.
    bool isBackground() const noexcept { return !isForeground(); }
    bool isBackgroundApp() const noexcept { return _type == RKServiceRestoreTypeBackgroundApp; }
    bool isBackgroundAppPlugin() const noexcept { return _type == RKServiceRestoreTypeBackgroundAppPlugin; }
    bool isBackgroundAppGroup() const noexcept { return _type == RKServiceRestoreTypeBackgroundAppGroup; }
    bool isBackgroundFile() const noexcept { return _type == RKServiceRestoreTypeBackgroundFile; }
    bool isBackgroundFiles() const noexcept { return _type == RKServiceRestoreTypeBackgroundFiles; }

    // Each requires its type, else fails the internal-consistency check.
    std::optional<std::string> bundleID() const;
    std::optional<std::string> path() const;
    std::optional<std::vector<std::string>> paths() const;
    int32_t errorCode() const;
    // These three tests go through errorCode(), so they raise for a type other than background
    // app. A code outside 0 to 2 makes all three false, so a false didFail() does not by itself
    // mean success.
    bool didSucceed() const { return errorCode() == RKServiceRestoreErrorCodeSuccessful; }
    bool didFail() const { return errorCode() == RKServiceRestoreErrorCodeFailed; }
    bool wasCancelled() const { return errorCode() == RKServiceRestoreErrorCodeCancelled; }
    std::optional<std::string> typeString() const { return stringForType(_type); }
    // Raises like errorCode() does, whereas typeString() has no type guard.
    std::optional<std::string> errorString() const { return stringForErrorCode(errorCode()); }

    // The outcome takes no part: two app modes for one bundle ID with codes 0 and 1 are equal and
    // hash alike. Two separate foreground modes, which have no value, are not equal, so use
    // isForeground() to recognise one.
    bool isEqual(const OBObject* other) const override;
    size_t hash() const override;
    std::string description() const override;
    static void obRegister(OBRegistry&);

private:
    RKServiceRestoreMode() = default;
    void require(int32_t type, const char* message) const;

    int32_t _type = 0;
    std::optional<std::string> _value;
    // Zero is both the default and the successful code, so a 0 printed by description() for a
    // files mode says nothing about an outcome.
    int32_t _errorCode = 0;
    // Filled for a files mode, which leaves _value null.
    std::optional<std::vector<std::string>> _values;
};
