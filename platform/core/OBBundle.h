#pragma once
// Bundles: a folder of resources with an info dictionary ("Info.plist") and
// localised sub-folders ("fr.lproj"). String tables are "<table>.strings"
// files holding a property-list dictionary; a missing key shows as itself.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class OBClass;
class OBRegistry;

inline constexpr std::string_view OBBundleIdentifierKey = "OBBundleIdentifier";
inline constexpr std::string_view OBBundleShortVersionStringKey = "OBBundleShortVersionString";
inline constexpr std::string_view OBBundleVersionKey = "OBBundleVersion";
inline constexpr std::string_view OBBundleNameKey = "OBBundleName";
inline constexpr std::string_view OBBundleDevelopmentRegionKey = "OBBundleDevelopmentRegion";
// A loadable bundle's shared module (a file name inside the bundle) and the class its host makes.
inline constexpr std::string_view OBBundleExecutableKey = "OBBundleExecutable";
inline constexpr std::string_view OBPrincipalClassKey = "OBPrincipalClass";
// What a bundle's module exports: `extern "C" void obRegisterBundleModule(OBRegistry&)`, which registers
// its classes. The module links none of the platform's libraries; its host exports them.
inline constexpr const char* OBBundleModuleRegistrationSymbol = "obRegisterBundleModule";

class OBClass;
class OBError;

class OBBundle : public OBObject {
public:
    // The running program's bundle: $VYN_MAIN_BUNDLE, else "<executable name>.bundle" beside
    // the executable (where the build puts it) or in "../share/vyn" from it (where it is
    // installed), else "/Applications/<identifier>.app" under the root.
    static OBBundle* mainBundle();
    // Replaces what mainBundle() answers (tests, tools that host another program's bundle).
    static void setMainBundle(Ref<OBBundle> bundle);
    // Null when the folder does not exist.
    static Ref<OBBundle> bundleWithPath(const std::string& path);
    // The resources of the library that registered the class: "<library>.bundle" in
    // $VYN_BUNDLES_DIR, beside the executable, or in "../share/vyn" from it. A library without
    // one gets an empty bundle (its strings read as their keys).
    static OBBundle* bundleForClass(const OBClass* cls);
    // The main bundle, or one made by path that is still alive or loaded, whose identifier is this.
    static OBBundle* bundleWithIdentifier(std::string_view identifier);

    // Loads the bundle's module once and registers its classes; false with an error when there is
    // none or it does not load. A loaded bundle stays for the life of the process.
    bool loadAndReturnError(Ref<OBError>* outError);
    bool isLoaded() const;
    // The class named by "OBPrincipalClass", loading the module first; null when there is none.
    OBClass* principalClass();

    const std::string& bundlePath() const noexcept { return _path; }
    const OBDictionary& infoDictionary() const noexcept { return _info; }
    OBValue objectForInfoDictionaryKey(std::string_view key) const;
    std::string bundleIdentifier() const { return _info[OBBundleIdentifierKey].string(); }

    // A resource by name and type ("Localizable", "strings"); an empty name finds the first
    // of the type. Localised folders of the preferred languages come first, then the bundle's
    // own folder. Empty when none.
    std::string pathForResource(std::string_view name, std::string_view type,
                                std::string_view subdirectory = {}) const;
    std::vector<std::string> pathsForResourcesOfType(std::string_view type, std::string_view subdirectory = {}) const;
    // The folders pathForResource looks in, in its order.
    std::vector<std::string> resourceFolders(std::string_view subdirectory = {}) const;

    // The string for key in table ("Localizable" when empty); when missing, value when it
    // is not empty, else the key itself.
    std::string localizedStringForKey(std::string_view key, std::string_view value = {},
                                      std::string_view table = {}) const;
    // The string for key in table, or none when no table of the preferred languages has it.
    std::optional<std::string> localizedStringIfPresent(std::string_view key, std::string_view table = {}) const;
    // A library's text: the main bundle's (the app may replace any), else that of the bundle of
    // the library that registered cls; when neither has it, value when it is not empty, else the key.
    static std::string localizedStringForClass(const OBClass* cls, std::string_view key, std::string_view value = {},
                                               std::string_view table = {});

    // The languages looked in, most preferred first: the global domain's "OBLanguages",
    // else the environment's locale, then the development region, then "en".
    std::vector<std::string> preferredLocalizations() const;
    // Forgets loaded string tables (after the language changes).
    void flushStringTables();

    static void obRegister(OBRegistry&);

private:
    explicit OBBundle(std::string path);
    const OBDictionary& table(const std::string& language, const std::string& name) const;

    std::string _path;
    OBDictionary _info;
    bool _loaded = false;
    mutable std::mutex _lock;
    mutable OBDictionary _tables;  // "<language>/<table>" → dictionary (null when absent)
};
