#pragma once
// The app's sync switches, in its user defaults: annotation sync and
// collection sync, both on unless the user turned them off.

#include "platform/core/OBObject.h"

#include <string_view>

class OBRegistry;

inline constexpr std::string_view kFLSyncUserDefaultsAnnotationSyncKey = "FLSyncUserDefaultsAnnotationSyncEnabled";
inline constexpr std::string_view kFLSyncUserDefaultsCollectionSyncKey = "FLSyncUserDefaultsCollectionSyncEnabled";

class FLSyncUserDefaults : public OBObject {
public:
    static bool isAnnotationSyncEnabled();
    static void setAnnotationSyncEnabled(bool enabled);
    static bool isCollectionSyncEnabled();
    static void setCollectionSyncEnabled(bool enabled);
    static void obRegister(OBRegistry&);
};
