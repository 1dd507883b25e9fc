#pragma once
// Sets or removes keys, nested ones too, in an installed application's
// "MelodexMetadata.plist". The key paths come from a client: each is at most
// 16 plain components joined by "$$", the values are property-list values,
// and the file stays at most 1 MiB; any refusal leaves the file as it was.

#include "platform/core/OBValue.h"
#include "platform/frameworks/storefw/VIOperation.h"

#include <string>

class OBRegistry;

class SoftwareLibraryUpdateOperation : public VIOperation {
public:
    static constexpr size_t maximumKeyPathComponents = 16;
    static constexpr size_t maximumFileBytes = size_t(1) << 20;

    static Ref<SoftwareLibraryUpdateOperation> initWithBundleIdentifier_changeset(const std::string& bundleIdentifier, const OBDictionary& changeset);
    const std::string& bundleIdentifier() const noexcept { return _bundleID; }
    const OBDictionary& changeset() const noexcept { return _changeset; }
    // Applies one change to the dictionary; false (and the dictionary untouched) when the key path or the
    // value is refused.
    static bool applyChange(OBDictionary& top, const std::string& keyPath, const OBValue& value);
    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    SoftwareLibraryUpdateOperation() = default;
    std::string _bundleID;
    OBDictionary _changeset;
};
