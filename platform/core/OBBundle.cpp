/*
 * Finds bundle folders, reads their info dictionaries, picks localised files and strings, and
 * loads a bundle's module. Files and strings both follow the language order of
 * preferredLocalizations(). gMainLock guards the main bundle's slot, gKnownLock the lists of
 * bundles and their _loaded flags, and each bundle's _lock its string tables. gKnownLock is taken
 * while gMainLock is held, so code holding gKnownLock must not ask for the main bundle.
 */
#include "platform/core/OBBundle.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBProcessInfo.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"

#include <cstdlib>
#include <map>
#include <dlfcn.h>
#include <unistd.h>

namespace {

std::mutex gMainLock;

// Allocated once and not destroyed at exit, so late callers still find it. Callers hold gMainLock.
Ref<OBBundle>& mainSlot() {
    static auto* slot = new Ref<OBBundle>();
    return *slot;
}

// readlink writes no terminating zero, so the string is built from the returned length.
std::string executablePath() {
    char path[4096];
    ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, size_t(n)) : std::string("./program");
}

bool isFolder(const std::string& path) {
    bool isDirectory = false;
    return OBFileManager::defaultManager()->fileExistsAtPath(path, &isDirectory) && isDirectory;
}

std::string languageOfLocale(std::string locale) {
    // "fr_FR.UTF-8" → "fr"; "C" and "POSIX" say nothing.
    locale = locale.substr(0, locale.find_first_of("_.@"));
    return locale == "C" || locale == "POSIX" ? std::string() : locale;
}

// The dot must be there and something must precede it: for "png", "a.png" matches, while ".png"
// and "apng" do not. An empty type matches every file.
bool hasType(const std::string& file, std::string_view type) {
    return type.empty() || (file.size() > type.size() + 1 && file.compare(file.size() - type.size(), type.size(), type) == 0 &&
                            file[file.size() - type.size() - 1] == '.');
}

}  // namespace

// A missing Info.plist, or one that is not a dictionary, leaves _info empty rather than failing.
OBBundle::OBBundle(std::string path) : _path(std::move(path)) {
    OBValue info = OBPropertyListSerialization::propertyListWithContentsOfFile(_path + "/Info.plist", 0, nullptr, nullptr);
    if (info.isDictionary()) _info = info.dictionary();
}

namespace {

std::mutex gKnownLock;

// Bundles made by path, for look-ups by identifier; loaded ones are held for the process.
std::vector<Weak<OBBundle>>& knownBundles() {
    static auto* list = new std::vector<Weak<OBBundle>>();
    return *list;
}
std::vector<Ref<OBBundle>>& loadedBundles() {
    static auto* list = new std::vector<Ref<OBBundle>>();
    return *list;
}

}  // namespace

// Each call makes a new bundle, even for a path seen before, with its own string tables. The list
// holds it weakly, so the caller's reference decides how long it lives.
Ref<OBBundle> OBBundle::bundleWithPath(const std::string& path) {
    if (!isFolder(path)) return nullptr;
    Ref<OBBundle> bundle = adopt(new OBBundle(path));
    std::lock_guard lock(gKnownLock);
    // Dead entries are dropped here, which keeps the list from growing with each bundle ever made.
    std::erase_if(knownBundles(), [](const Weak<OBBundle>& w) { return w.expired(); });
    knownBundles().push_back(Weak<OBBundle>(bundle.get()));
    return bundle;
}

OBBundle* OBBundle::bundleWithIdentifier(std::string_view identifier) {
    if (identifier.empty()) return nullptr;
    // Asked before gKnownLock is taken: mainBundle() may call bundleWithPath(), which takes that
    // same non-recursive lock.
    if (OBBundle* main = mainBundle(); main->bundleIdentifier() == identifier) return main;
    std::lock_guard lock(gKnownLock);
    for (const auto& loaded : loadedBundles())
        if (loaded->bundleIdentifier() == identifier) return loaded.get();
    for (const auto& known : knownBundles())
        if (Ref<OBBundle> bundle = known.lock(); bundle && bundle->bundleIdentifier() == identifier) return bundle.get();
    return nullptr;
}

bool OBBundle::isLoaded() const {
    std::lock_guard lock(gKnownLock);
    return _loaded;
}

// Can be called again: a loaded bundle returns true at once, and a failed one tries again from the
// start. outError may be null.
bool OBBundle::loadAndReturnError(Ref<OBError>* outError) {
    auto fail = [&](std::string why) {
        if (outError) *outError = OBError::make(std::string(OBCocoaErrorDomain), OBExecutableLoadError, why);
        return false;
    };
    // Held through dlopen and the registration, so a second thread waits and then finds _loaded
    // set. Code the module runs meanwhile must not call back into functions that take this lock.
    std::lock_guard lock(gKnownLock);
    if (_loaded) return true;
    const OBValue& executable = _info[OBBundleExecutableKey];
    // A name with a slash is refused, since the module has to be a file directly in the bundle's
    // folder.
    if (!executable.isString() || executable.string().empty() || executable.string().find('/') != std::string::npos)
        return fail("The bundle " + _path + " has no executable.");
    // RTLD_NOW makes unresolved symbols fail here instead of at a later call; RTLD_LOCAL keeps the
    // module's symbols from resolving those of other modules.
    void* module = ::dlopen((_path + "/" + executable.string()).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) return fail(std::string("The bundle's executable could not be loaded: ") + ::dlerror());
    auto registration = reinterpret_cast<void (*)(OBRegistry&)>(::dlsym(module, OBBundleModuleRegistrationSymbol));
    if (!registration) return fail("The bundle's executable registers no classes.");
    registration(OBRegistry::shared());
    _loaded = true;
    // A strong hold, taken only after registration succeeded, keeps the bundle alive once its
    // caller lets go.
    loadedBundles().push_back(Ref<OBBundle>(this));
    return true;
}

// The class can be looked up by name only after the module has registered it, hence the load
// first. A load error is dropped and shows as null.
OBClass* OBBundle::principalClass() {
    if (!loadAndReturnError(nullptr)) return nullptr;
    const OBValue& name = _info[OBPrincipalClassKey];
    return name.isString() ? obClassNamed(name.string()) : nullptr;
}

// The first answer is kept, so later changes to the environment have no effect until
// setMainBundle() replaces it.
OBBundle* OBBundle::mainBundle() {
    std::lock_guard lock(gMainLock);
    Ref<OBBundle>& slot = mainSlot();
    if (slot) return slot.get();
    OBProcessInfo* info = OBProcessInfo::processInfo();
    std::vector<std::string> candidates;
    if (const char* env = std::getenv("VYN_MAIN_BUNDLE"); env && *env) candidates.emplace_back(env);
    std::string exe = executablePath();
    std::string here = exe.substr(0, exe.find_last_of('/'));
    std::string program = exe.substr(exe.find_last_of('/') + 1);
    candidates.push_back(here + "/" + program + ".bundle");
    candidates.push_back(here + "/../share/vyn/" + program + ".bundle");
    candidates.push_back(OBDeviceRoot::hostPath("/Applications/" + info->programIdentifier() + ".app"));
    // A candidate that is not a folder assigns null to the slot, and the search goes on to the
    // next.
    for (const auto& c : candidates)
        if ((slot = bundleWithPath(c))) return slot.get();
    // A program without resources still has a bundle: its own folder.
    slot = adopt(new OBBundle(here));
    return slot.get();
}

// One bundle is kept for each library name, the empty fallback included, so a folder added after
// the first call is not noticed. A null class uses the empty name, which skips the search.
OBBundle* OBBundle::bundleForClass(const OBClass* cls) {
    static std::mutex lock;
    static auto* bundles = new std::map<std::string, Ref<OBBundle>, std::less<>>();
    const std::string library = cls ? cls->libraryName() : std::string();
    std::lock_guard hold(lock);
    Ref<OBBundle>& slot = (*bundles)[library];
    if (slot) return slot.get();
    std::string exe = executablePath();
    std::string here = exe.substr(0, exe.find_last_of('/'));
    std::vector<std::string> candidates;
    if (const char* env = std::getenv("VYN_BUNDLES_DIR"); env && *env) candidates.push_back(std::string(env) + "/" + library + ".bundle");
    candidates.push_back(here + "/" + library + ".bundle");
    candidates.push_back(here + "/../share/vyn/" + library + ".bundle");
    if (!library.empty())
        for (const auto& c : candidates)
            if ((slot = bundleWithPath(c))) return slot.get();
    // A library without resources: a bundle whose strings are their keys.
    slot = adopt(new OBBundle(std::string()));
    return slot.get();
}

// Setting null empties the slot, and the next mainBundle() searches again.
void OBBundle::setMainBundle(Ref<OBBundle> bundle) {
    std::lock_guard lock(gMainLock);
    mainSlot() = std::move(bundle);
}

OBValue OBBundle::objectForInfoDictionaryKey(std::string_view key) const { return _info[key]; }

// Builds the list without duplicates: "fr" in the defaults, LANG "fr_FR.UTF-8" and development
// region "en" give "fr", "en".
std::vector<std::string> OBBundle::preferredLocalizations() const {
    std::vector<std::string> out;
    auto add = [&](const std::string& language) {
        if (!language.empty() && std::find(out.begin(), out.end(), language) == out.end()) out.push_back(language);
    };
    // One instance for the process: it reads the domain again only when the file changes, where a new
    // one would read it on every string looked up. Never destroyed: threads still looking strings up while
    // the process exits must not find it freed.
    static const Ref<OBUserDefaults>* const global =
        new Ref<OBUserDefaults>(OBUserDefaults::makeWithSuiteName(std::string(OBGlobalDomain)));
    for (const auto& l : (*global)->arrayForKey(OBLanguagesKey)) add(l.stringValue());
    // The first variable that is set and not empty decides, even when it names no language: with
    // LC_ALL "C", LANG is not read.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(var); v && *v) {
            add(languageOfLocale(v));
            break;
        }
    add(_info[OBBundleDevelopmentRegionKey].string());
    add("en");
    return out;
}

// The subdirectory comes before the language folder: for "img" and the languages "fr", "en" the
// order is img/fr.lproj, img/en.lproj, img/Base.lproj, img.
std::vector<std::string> OBBundle::resourceFolders(std::string_view subdirectory) const {
    std::string sub = subdirectory.empty() ? std::string() : "/" + std::string(subdirectory);
    std::vector<std::string> folders;
    for (const auto& l : preferredLocalizations()) folders.push_back(_path + sub + "/" + l + ".lproj");
    folders.push_back(_path + sub + "/Base.lproj");
    folders.push_back(_path + sub);
    return folders;
}

std::string OBBundle::pathForResource(std::string_view name, std::string_view type, std::string_view subdirectory) const {
    OBFileManager* fm = OBFileManager::defaultManager();
    for (const auto& folder : resourceFolders(subdirectory)) {
        // Without a name, the first match in the folder's listing wins, and a folder without a
        // match passes the search on.
        if (name.empty()) {
            for (const auto& file : fm->contentsOfDirectoryAtPath(folder))
                if (hasType(file, type)) return folder + "/" + file;
            continue;
        }
        std::string file = folder + "/" + std::string(name) + (type.empty() ? "" : "." + std::string(type));
        if (fm->fileExistsAtPath(file)) return file;
    }
    return {};
}

// Looks in this one folder only; language folders are not searched.
std::vector<std::string> OBBundle::pathsForResourcesOfType(std::string_view type, std::string_view subdirectory) const {
    std::string folder = _path + (subdirectory.empty() ? std::string() : "/" + std::string(subdirectory));
    std::vector<std::string> out;
    for (const auto& file : OBFileManager::defaultManager()->contentsOfDirectoryAtPath(folder))
        if (hasType(file, type)) out.push_back(folder + "/" + file);
    return out;
}

// The caller holds _lock, because this const method fills _tables. Use the returned reference
// before asking for another table or flushing, since both change that dictionary.
const OBDictionary& OBBundle::table(const std::string& language, const std::string& name) const {
    std::string key = language + "/" + name;
    if (const OBValue* loaded = _tables.find(key)) return loaded->dictionary();
    OBValue contents = OBPropertyListSerialization::propertyListWithContentsOfFile(
        _path + "/" + language + ".lproj/" + name + ".strings", 0, nullptr, nullptr);
    // A missing or unreadable table is stored as an empty dictionary, so the file is not tried
    // again until a flush.
    _tables.set(key, contents.isDictionary() ? contents : OBValue(OBDictionary()));
    return _tables[key].dictionary();
}

// Goes language by language, so a key missing in "fr" can still come from "en", and from "Base"
// last. An empty string in a table counts as found.
std::optional<std::string> OBBundle::localizedStringIfPresent(std::string_view key, std::string_view tableName) const {
    std::string name = tableName.empty() ? std::string("Localizable") : std::string(tableName);
    std::vector<std::string> languages = preferredLocalizations();
    languages.push_back("Base");
    std::lock_guard lock(_lock);
    for (const auto& l : languages)
        if (const OBValue* s = table(l, name).find(key); s && s->isString()) return s->string();
    return std::nullopt;
}

std::string OBBundle::localizedStringForKey(std::string_view key, std::string_view value, std::string_view tableName) const {
    if (std::optional<std::string> found = localizedStringIfPresent(key, tableName)) return *found;
    return std::string(value.empty() ? key : value);
}

// The main bundle is searched in all its languages first, so its English text wins over the
// library's French one.
std::string OBBundle::localizedStringForClass(const OBClass* cls, std::string_view key, std::string_view value,
                                              std::string_view tableName) {
    for (OBBundle* bundle : {mainBundle(), bundleForClass(cls)})
        if (std::optional<std::string> found = bundle->localizedStringIfPresent(key, tableName)) return *found;
    return std::string(value.empty() ? key : value);
}

void OBBundle::flushStringTables() {
    std::lock_guard lock(_lock);
    _tables.clear();
}

OB_REGISTERS(OBBundle);

void OBBundle::obRegister(OBRegistry& r) {
    r.def<OBBundle, OBObject>("OBBundle")
        .classMethod("mainBundle", &OBBundle::mainBundle)
        .exposed("bundlePath", &OBBundle::bundlePath)
        .exposed("bundleIdentifier", &OBBundle::bundleIdentifier)
        .exposed("infoDictionary", &OBBundle::infoDictionary)
        .factory({});
}
