/*
 * Turns a device root and a cloud folder into the paths, account state and settings that the rest
 * of the layer works with. Little is cached: account, opt-outs and settings are read from their
 * property lists at each call, so a change made through another device object on the same root
 * shows at the next call. The account name leads to the account's cloud folder, and from there to
 * its settings and containers; signed out, those lookups answer none or empty. Names that become
 * path components, such as the account's, pass isSafeItemName first.
 */
#include "PSSkyvaultDevice.h"

#include "PSSkyvaultFiles.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBRuntime.h"

#include <cstdlib>
#include <filesystem>

OB_REGISTERS(PSSkyvaultDevice);

namespace {

constexpr std::string_view kLibrary = "/var/mobile/Library/Skyvault";
constexpr std::string_view kDocuments = "Documents";
// Counted in bytes, so a name with multi-byte UTF-8 letters reaches it in fewer than 255
// characters.
constexpr size_t kMaximumNameBytes = 255;

// Puts the cloud beside the root, whether or not the root ends in a slash: "/tmp/dev/a/" is first
// cut to "/tmp/dev/a", then its parent gives "/tmp/dev/skyvault". A variable that is set but empty
// counts as unset.
std::string defaultCloud(const std::string& root) {
    if (const char* env = std::getenv("VYN_SKYVAULT"); env && *env) return env;
    std::filesystem::path r(root);
    while (!r.empty() && !r.has_filename()) r = r.parent_path();
    return (r.parent_path() / "skyvault").string();
}

}  // namespace

// Makes a new object at each call, so an application identifier set on one result does not carry
// over to the next.
Ref<PSSkyvaultDevice> PSSkyvaultDevice::defaultDevice() {
    const std::string root = OBDeviceRoot::path();
    return make(root, defaultCloud(root));
}

Ref<PSSkyvaultDevice> PSSkyvaultDevice::make(std::string root, std::string cloud) {
    return adopt(new PSSkyvaultDevice(std::move(root), std::move(cloud)));
}

std::string PSSkyvaultDevice::containerIdentifierForName(std::string_view name) {
    if (name == "books") return std::string(PSSkyvaultBooksContainerIdentifier);
    if (name == "course") return std::string(PSSkyvaultCourseContainerIdentifier);
    return std::string(name);
}

// A name that passes names a direct child of the folder it is appended to: the leading dot rules
// out "." and ".." along with hidden names, and a slash would add a level. A zero byte is refused
// because C path calls would stop reading there.
bool PSSkyvaultDevice::isSafeItemName(std::string_view name) {
    if (name.empty() || name.size() > kMaximumNameBytes || name.front() == '.') return false;
    return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

std::string PSSkyvaultDevice::libraryPath(std::string_view leaf) const {
    return _root + std::string(kLibrary) + "/" + std::string(leaf);
}

// A missing file, a missing entry and a name that fails the check all read as signed out. The name
// is checked on reading as well as in setAccount, since accountCloudPath appends it to the cloud
// folder.
std::optional<std::string> PSSkyvaultDevice::account() const {
    const std::string name = PSSkyvaultFiles::readDictionary(libraryPath("Account.plist"))["Account"].string();
    if (!isSafeItemName(name)) return std::nullopt;
    return name;
}

// Signing out writes a dictionary without the entry and leaves the file in place. A refused name
// returns false before anything is written, so the former account stays.
bool PSSkyvaultDevice::setAccount(const std::optional<std::string>& account) {
    if (account && !isSafeItemName(*account)) return false;
    OBDictionary d;
    if (account) d.set("Account", *account);
    return PSSkyvaultFiles::writeDictionary(libraryPath("Account.plist"), d);
}

bool PSSkyvaultDevice::isApplicationOptedOut(std::string_view bundleIdentifier) const {
    const OBDictionary d = PSSkyvaultFiles::readDictionary(libraryPath("OptedOut.plist"));
    for (const auto& v : d["Applications"].array())
        if (v.string() == bundleIdentifier) return true;
    return false;
}

bool PSSkyvaultDevice::setApplicationOptedOut(std::string_view bundleIdentifier, bool optedOut) {
    const std::string path = libraryPath("OptedOut.plist");
    OBDictionary d = PSSkyvaultFiles::readDictionary(path);
    // Existing entries for the app are dropped before one is added, so opting out twice still
    // leaves a single entry and opting in removes them all.
    OBArray kept;
    for (const auto& v : d["Applications"].array())
        if (v.string() != bundleIdentifier) kept.push_back(v);
    if (optedOut) kept.emplace_back(std::string(bundleIdentifier));
    d.set("Applications", OBValue(std::move(kept)));
    return PSSkyvaultFiles::writeDictionary(path, d);
}

std::string PSSkyvaultDevice::applicationIdentifier() const {
    if (!_applicationIdentifier.empty()) return _applicationIdentifier;
    return OBBundle::mainBundle() ? OBBundle::mainBundle()->bundleIdentifier() : std::string();
}

// The app decides only whether there is a token, not its value: the seed holds the cloud path and
// the account name, so the same name under another cloud folder gives a different token.
std::optional<OBData> PSSkyvaultDevice::identityToken() const {
    auto name = account();
    if (!name || isApplicationOptedOut(applicationIdentifier())) return std::nullopt;
    // The same account in the same cloud gives the same token on every device and launch.
    const std::string seed = "skyvault-identity\n" + _cloud + "\n" + *name;
    OBData digest = OBData::fromString(seed).sha256Digest();
    // Keeps the first 16 of the 32 bytes of the SHA-256 digest.
    return digest.subdata(0, 16);
}

std::string PSSkyvaultDevice::containerPath(std::string_view identifier) const {
    return libraryPath("Containers/" + std::string(identifier));
}

std::string PSSkyvaultDevice::documentsPath(std::string_view identifier) const {
    return containerPath(identifier) + "/" + std::string(kDocuments);
}

std::string PSSkyvaultDevice::statePath(std::string_view identifier) const {
    return libraryPath("State/" + std::string(identifier) + ".plist");
}

// The folder lies beside Documents, not in it, so locateItem answers false for a thumbnail's path.
std::string PSSkyvaultDevice::thumbnailPath(std::string_view identifier, std::string_view name) const {
    return containerPath(identifier) + "/.Thumbnails/" + std::string(name);
}

std::vector<std::string> PSSkyvaultDevice::containerIdentifiers() const {
    std::vector<std::string> ids;
    for (const auto& name : OBFileManager::defaultManager()->contentsOfDirectoryAtPath(libraryPath("Containers")))
        if (isSafeItemName(name)) ids.push_back(name);
    return ids;
}

std::optional<std::string> PSSkyvaultDevice::accountCloudPath() const {
    auto name = account();
    if (!name) return std::nullopt;
    return _cloud + "/" + *name;
}

OBDictionary PSSkyvaultDevice::accountSettings() const {
    auto folder = accountCloudPath();
    return folder ? PSSkyvaultFiles::readDictionary(*folder + "/Account.plist") : OBDictionary();
}

// Merges into the stored settings: a null value removes its key, another value replaces it, and
// keys not named stay. With FreeBytes 10 and Pace stored, changes of Pace to null leave just
// FreeBytes 10.
bool PSSkyvaultDevice::updateAccountSettings(const OBDictionary& changes) const {
    auto folder = accountCloudPath();
    if (!folder) return false;
    OBDictionary d = accountSettings();
    // The cast gives both branches of the conditional the type void.
    for (const auto& [key, value] : changes) value.isNull() ? (void)d.erase(key) : d.set(key, value);
    return PSSkyvaultFiles::writeDictionary(*folder + "/Account.plist", d);
}

std::optional<std::string> PSSkyvaultDevice::cloudContainerPath(std::string_view identifier) const {
    auto folder = accountCloudPath();
    if (!folder || !isSafeItemName(identifier)) return std::nullopt;
    return *folder + "/" + std::string(identifier);
}

std::optional<int64_t> PSSkyvaultDevice::freeBytes() const {
    if (!account()) return std::nullopt;
    // A stored 0 is a number and stays 0; the default stands in only when the entry is absent or
    // not a number.
    const OBValue free = accountSettings()[PSSkyvaultFreeBytesKey];
    return free.isNumber() ? free.longLongValue() : kDefaultFreeBytes;
}

bool PSSkyvaultDevice::isOnLargestPlan() const { return accountSettings()[PSSkyvaultLargestPlanKey].boolValue(); }

// Compares text and does not touch the disk, so the path must spell the root as this device does.
// Under the containers folder, "com.x/Documents/A.epub" gives "com.x" and "A.epub", while
// "com.x/Documents/Sub/A.epub" fails because the leaf still holds a slash. Either output may be
// null, and both are left alone when the answer is false.
bool PSSkyvaultDevice::locateItem(std::string_view path, std::string* identifier, std::string* name) const {
    const std::string prefix = libraryPath("Containers/");
    if (path.substr(0, prefix.size()) != prefix) return false;
    // The matched prefix proves the path is at least that long, so this substr cannot throw.
    std::string_view rest = path.substr(prefix.size());
    const size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return false;
    std::string_view id = rest.substr(0, slash);
    std::string_view tail = rest.substr(slash + 1);
    // The slash belongs to the comparison: it keeps out a folder such as "Documents2" and the
    // documents folder itself.
    const std::string docs = std::string(kDocuments) + "/";
    if (tail.substr(0, docs.size()) != docs) return false;
    std::string_view leaf = tail.substr(docs.size());
    if (!isSafeItemName(id) || !isSafeItemName(leaf)) return false;
    if (identifier) *identifier = std::string(id);
    if (name) *name = std::string(leaf);
    return true;
}

void PSSkyvaultDevice::obRegister(OBRegistry& r) {
    r.def<PSSkyvaultDevice, OBObject>("PSSkyvaultDevice");
}
