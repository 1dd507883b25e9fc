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
// A word that is wrong (a number out of range, a name with a control character) exits 2 with one line.
#include "platform/core/OBRuntime.h"
#include "platform/system/skyvault/PSSkyvaultFiles.h"
#include "platform/system/skyvault/PSSkyvaultSyncEngine.h"
#include "tools/support/ToolArguments.h"
#include "tools/support/ToolVerbs.h"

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

// The engine steps at least this often and at most this rarely.
constexpr double kFastestPace = 0.001, kSlowestPace = 3600;

int failed(const std::string& why) {
    std::fprintf(stderr, "vyn-skyvaultctl: %s\n", why.c_str());
    return 1;
}

int setting(PSSkyvaultDevice* device, std::string_view key, OBValue value) {
    if (!device->account()) return failed("this device is signed out");
    return device->updateAccountSettings({{std::string(key), std::move(value)}}) ? 0 : failed("cannot write the account");
}

void noMore(ToolArguments& args) {
    if (!args.atEnd()) args.failUnexpected();
}

int account(PSSkyvaultDevice* device, ToolArguments& args) {
    if (args.take("--signed-out")) {
        noMore(args);
        return device->setAccount(std::nullopt) ? 0 : failed("cannot sign out");
    }
    const std::string name = args.takeName("account");
    noMore(args);
    return device->setAccount(name) ? 0 : failed("not a valid account name: " + name);
}

int quota(PSSkyvaultDevice* device, ToolArguments& args) {
    const int64_t free = args.takeInteger("quota", 0);
    const bool largest = args.take("--largest-plan");
    noMore(args);
    if (int rc = setting(device, PSSkyvaultFreeBytesKey, free)) return rc;
    return setting(device, PSSkyvaultLargestPlanKey, largest);
}

// As another device: the item appears in the cloud whole, with the file's attributes.
int put(PSSkyvaultDevice* device, ToolArguments& args) {
    const std::string container = args.takeWord("CONTAINER"), file = args.takeWord("FILE");
    noMore(args);
    auto folder = device->cloudContainerPath(PSSkyvaultDevice::containerIdentifierForName(container));
    const std::string name = std::filesystem::path(file).filename().string();
    auto size = PSSkyvaultFiles::regularFileSize(file);
    if (!folder) return failed("this device is signed out or the container is not valid");
    if (!size) return failed("not a regular file: " + file);
    if (!PSSkyvaultDevice::isSafeItemName(name)) return failed("not a valid item name: " + name);
    const std::string staging = *folder + "/." + name + ".upload";
    std::filesystem::remove_all(staging);
    PSSkyvaultFiles::makeFolders(staging);
    if (PSSkyvaultFiles::copyRange(file, staging + "/content", 0, *size) != *size ||
        !PSSkyvaultFiles::publishStagedItem(staging, *folder + "/" + name,
                                            PSSkyvaultFiles::describeFile(file, name, *size, file + ".thumbnail")))
        return failed("cannot put " + file);
    return 0;
}

int remove(PSSkyvaultDevice* device, ToolArguments& args) {
    const std::string container = args.takeWord("CONTAINER"), name = args.takeWord("NAME");
    noMore(args);
    auto folder = device->cloudContainerPath(PSSkyvaultDevice::containerIdentifierForName(container));
    if (!folder || !PSSkyvaultDevice::isSafeItemName(name)) return failed("not a valid item");
    std::error_code ec;
    if (std::filesystem::remove_all(*folder + "/" + name, ec) == 0) return failed("no such item: " + name);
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
int list(PSSkyvaultSyncEngine* engine, ToolArguments& args) {
    const std::string container = args.takeWord("CONTAINER");
    noMore(args);
    const std::string identifier = PSSkyvaultDevice::containerIdentifierForName(container);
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

int choice(PSSkyvaultDevice* device, ToolArguments& args, std::string_view what, std::string_view key,
           const std::vector<std::string>& allowed) {
    const std::string word = args.takeWord(what);
    noMore(args);
    if (std::find(allowed.begin(), allowed.end(), word) == allowed.end())
        ToolArguments::fail(std::string(what) + " needs " + allowed[0] + " or " + allowed[1] + ", not '" + word + "'");
    return setting(device, key, word);
}

// Made on first use: a usage error touches nothing.
PSSkyvaultSyncEngine* engine() {
    static Ref<PSSkyvaultSyncEngine> made = PSSkyvaultSyncEngine::make(PSSkyvaultDevice::defaultDevice());
    return made.get();
}

PSSkyvaultDevice* device() { return engine()->device(); }

int pace(ToolArguments& args) {
    const double pace = args.takeNumber("pace", kFastestPace, kSlowestPace);
    noMore(args);
    return setting(device(), PSSkyvaultPaceKey, pace);
}

int offer(ToolArguments& args) {
    const std::string offer = args.takeName("offer");
    noMore(args);
    return setting(device(), PSSkyvaultOfferKey, offer == "none" ? OBValue() : OBValue(offer));
}

const ToolVerbs& verbs() {
    static const ToolVerbs table("vyn-skyvaultctl", {
        {"account", "NAME|--signed-out", [](ToolArguments& a) { return account(device(), a); }},
        {"quota", "FREE [--largest-plan]", [](ToolArguments& a) { return quota(device(), a); }},
        {"put", "CONTAINER FILE", [](ToolArguments& a) { return put(device(), a); }},
        {"remove", "CONTAINER NAME", [](ToolArguments& a) { return remove(device(), a); }},
        {"list", "CONTAINER", [](ToolArguments& a) { return list(engine(), a); }},
        {"fail-next-upload", "", ToolVerbs::bare([] { return setting(device(), PSSkyvaultFailNextUploadKey, true); })},
        {"pace", "SECONDS", pace},
        {"offer", "NAME|none", offer},
        {"sheet", "buy|cancel", [](ToolArguments& a) { return choice(device(), a, "sheet", PSSkyvaultSheetKey, {"buy", "cancel"}); }},
        {"opt-out", "allow|refuse",
         [](ToolArguments& a) { return choice(device(), a, "opt-out", PSSkyvaultOptOutKey, {"allow", "refuse"}); }},
    });
    return table;
}

}  // namespace

int main(int argc, char** argv) {
    obRegisterAllLibraries(OBRegistry::shared());
    return ToolArguments::run("vyn-skyvaultctl", argc, argv, [](ToolArguments& args) { return verbs().dispatch(args); });
}
