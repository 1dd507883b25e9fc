// The other side of Skyvault for tests and people: the account a device root is signed in
// to, the account's quota and offers, and items put or removed as another device would.
//   vyn-skyvaultctl account NAME|--signed-out
//   vyn-skyvaultctl quota FREE [--largest-plan]
//   vyn-skyvaultctl put CONTAINER FILE | remove CONTAINER NAME | list CONTAINER
//     (list: what the account's container holds in the cloud, NAME <tab> its state on this device:
//      not downloaded, downloading N%, downloaded; and this device's files on their way up:
//      waiting to upload, uploading N%, upload failed (error N))
//   vyn-skyvaultctl fail-next-upload | pace SECONDS | offer NAME|none | sheet buy|cancel | opt-out allow|refuse
// CONTAINER is "books", "course" or an identifier. The device root is $VYN_ROOT, the cloud $VYN_SKYVAULT.
#include "platform/core/OBRuntime.h"
#include "platform/system/skyvault/PSSkyvaultFiles.h"
#include "platform/system/skyvault/PSSkyvaultSyncEngine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

void obRegisterAllLibraries(OBRegistry& r);

namespace {

using Args = std::vector<std::string>;

int usage() {
    std::fprintf(stderr,
                 "usage: vyn-skyvaultctl account NAME|--signed-out | quota FREE [--largest-plan] |\n"
                 "       put CONTAINER FILE | remove CONTAINER NAME | list CONTAINER | fail-next-upload |\n"
                 "       pace SECONDS | offer NAME|none | sheet buy|cancel | opt-out allow|refuse\n"
                 "  list: the items the account's CONTAINER holds in the cloud, each with its state on this\n"
                 "        device (not downloaded, downloading N%%, downloaded), and this device's files on\n"
                 "        their way up (waiting to upload, uploading N%%, upload failed (error N))\n");
    return 2;
}

int failed(const std::string& why) {
    std::fprintf(stderr, "vyn-skyvaultctl: %s\n", why.c_str());
    return 1;
}

int setting(PSSkyvaultDevice* device, std::string_view key, OBValue value) {
    if (!device->account()) return failed("this device is signed out");
    return device->updateAccountSettings({{std::string(key), std::move(value)}}) ? 0 : failed("cannot write the account");
}

std::optional<int64_t> number(const std::string& text) {
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || *end || v < 0) return std::nullopt;
    return v;
}

int account(PSSkyvaultDevice* device, const Args& a) {
    if (a.size() != 1) return usage();
    if (a[0] == "--signed-out") return device->setAccount(std::nullopt) ? 0 : failed("cannot sign out");
    return device->setAccount(a[0]) ? 0 : failed("not a valid account name: " + a[0]);
}

int quota(PSSkyvaultDevice* device, const Args& a) {
    if (a.empty() || a.size() > 2 || (a.size() == 2 && a[1] != "--largest-plan")) return usage();
    auto free = number(a[0]);
    if (!free) return failed("not a byte count: " + a[0]);
    if (int rc = setting(device, PSSkyvaultFreeBytesKey, *free)) return rc;
    return setting(device, PSSkyvaultLargestPlanKey, a.size() == 2);
}

// As another device: the item appears in the cloud whole, with the file's attributes.
int put(PSSkyvaultDevice* device, const Args& a) {
    if (a.size() != 2) return usage();
    auto folder = device->cloudContainerPath(PSSkyvaultDevice::containerIdentifierForName(a[0]));
    const std::string name = std::filesystem::path(a[1]).filename().string();
    auto size = PSSkyvaultFiles::regularFileSize(a[1]);
    if (!folder) return failed("this device is signed out or the container is not valid");
    if (!size) return failed("not a regular file: " + a[1]);
    if (!PSSkyvaultDevice::isSafeItemName(name)) return failed("not a valid item name: " + name);
    const std::string staging = *folder + "/." + name + ".upload";
    std::filesystem::remove_all(staging);
    PSSkyvaultFiles::makeFolders(staging);
    if (PSSkyvaultFiles::copyRange(a[1], staging + "/content", 0, *size) != *size ||
        !PSSkyvaultFiles::publishStagedItem(staging, *folder + "/" + name,
                                            PSSkyvaultFiles::describeFile(a[1], name, *size, a[1] + ".thumbnail")))
        return failed("cannot put " + a[1]);
    return 0;
}

int remove(PSSkyvaultDevice* device, const Args& a) {
    if (a.size() != 2) return usage();
    auto folder = device->cloudContainerPath(PSSkyvaultDevice::containerIdentifierForName(a[0]));
    if (!folder || !PSSkyvaultDevice::isSafeItemName(a[1])) return failed("not a valid item");
    std::error_code ec;
    if (std::filesystem::remove_all(*folder + "/" + a[1], ec) == 0) return failed("no such item: " + a[1]);
    return 0;
}

// The items of a folder that are items: plain, non-hidden names (no staging folder, no placeholder).
std::set<std::string> itemNames(const std::string& folder, bool directories) {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        const bool isDirectory = entry.is_directory(ec) && !entry.is_symlink(ec);
        const bool isFile = entry.is_regular_file(ec) && !entry.is_symlink(ec);
        if (!PSSkyvaultDevice::isSafeItemName(name) || (directories ? !isDirectory : !isFile)) continue;
        if (!directories && std::filesystem::path(name).extension() == "." + std::string(PSSkyvaultPlaceholderExtension))
            continue;
        names.insert(name);
    }
    return names;
}

std::string percentOf(const OBDictionary& record) {
    const int64_t size = record[PSSkyvaultSizeKey].longLongValue();
    const int64_t done = record[PSSkyvaultProgressKey].longLongValue();
    return std::to_string(size > 0 ? std::clamp<int64_t>(done * 100 / size, 0, 100) : 0) + "%";
}

// The item's state on this device, from its files and the sync engine's record.
std::string stateOnDevice(const OBDictionary& record, bool inCloud, bool local) {
    const std::string phase = record[PSSkyvaultPhaseKey].string();
    if (phase == PSSkyvaultPhaseUploading) return "uploading " + percentOf(record);
    if (phase == PSSkyvaultPhaseFailed) return "upload failed (error " + std::to_string(record[PSSkyvaultErrorCodeKey].longLongValue()) + ")";
    if (phase == PSSkyvaultPhaseDownloading) return "downloading " + percentOf(record);
    if (local && !inCloud) return "waiting to upload";
    return local ? "downloaded" : "not downloaded";
}

// What the account's cloud container holds, with each item's state on this device, and this device's
// items on their way up; read from the files, so it needs no sync engine to have run here.
int list(PSSkyvaultSyncEngine* engine, const Args& a) {
    if (a.size() != 1) return usage();
    const std::string identifier = PSSkyvaultDevice::containerIdentifierForName(a[0]);
    auto cloud = engine->device()->cloudContainerPath(identifier);
    if (!cloud) return failed("this device is signed out or the container is not valid");
    std::set<std::string> inCloud;
    for (const std::string& name : itemNames(*cloud, true))
        if (auto info = PSSkyvaultFiles::readItemInfo(*cloud + "/" + name + "/Info.plist"); info && info->name == name)
            inCloud.insert(name);
    const std::set<std::string> local = itemNames(engine->device()->documentsPath(identifier), false);
    const OBDictionary records = PSSkyvaultFiles::readDictionary(engine->device()->statePath(identifier));
    std::set<std::string> all = inCloud;
    for (const std::string& name : local) {
        // A synced file gone from the cloud was removed there; it leaves this device at the next step.
        const bool synced = records[name][PSSkyvaultPhaseKey].string() == PSSkyvaultPhaseSynced;
        if (inCloud.count(name) || !synced) all.insert(name);
    }
    for (const std::string& name : all)
        std::printf("%s\t%s\n", name.c_str(), stateOnDevice(records[name].dictionary(), inCloud.count(name) > 0, local.count(name) > 0).c_str());
    return 0;
}

int choice(PSSkyvaultDevice* device, const Args& a, std::string_view key, std::vector<std::string> allowed) {
    if (a.size() != 1) return usage();
    for (const auto& v : allowed)
        if (a[0] == v) return setting(device, key, a[0] == "none" ? OBValue() : OBValue(a[0]));
    return usage();
}

int run(const Args& args) {
    if (args.empty()) return usage();
    Ref<PSSkyvaultSyncEngine> engine = PSSkyvaultSyncEngine::make(PSSkyvaultDevice::defaultDevice());
    PSSkyvaultDevice* device = engine->device();
    const std::string& command = args[0];
    const Args rest(args.begin() + 1, args.end());
    if (command == "account") return account(device, rest);
    if (command == "quota") return quota(device, rest);
    if (command == "put") return put(device, rest);
    if (command == "remove") return remove(device, rest);
    if (command == "list") return list(engine.get(), rest);
    if (command == "fail-next-upload") return rest.empty() ? setting(device, PSSkyvaultFailNextUploadKey, true) : usage();
    if (command == "pace") {
        if (rest.size() != 1 || std::strtod(rest[0].c_str(), nullptr) <= 0) return usage();
        return setting(device, PSSkyvaultPaceKey, std::strtod(rest[0].c_str(), nullptr));
    }
    if (command == "offer") {
        if (rest.size() != 1) return usage();
        return setting(device, PSSkyvaultOfferKey, rest[0] == "none" ? OBValue() : OBValue(rest[0]));
    }
    if (command == "sheet") return choice(device, rest, PSSkyvaultSheetKey, {"buy", "cancel"});
    if (command == "opt-out") return choice(device, rest, PSSkyvaultOptOutKey, {"allow", "refuse"});
    return usage();
}

}  // namespace

int main(int argc, char** argv) {
    obRegisterAllLibraries(OBRegistry::shared());
    return run(Args(argv + 1, argv + argc));
}
