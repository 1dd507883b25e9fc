// vendorctl assets refresh CLIENT [--manifest URL] [--bundled URL]
//     Refreshes the caller's updatable-asset cache (message 159) from CLIENT's manifest in the bag's
//     "itml-app-urls" (or from URL) and prints "refresh error DOMAIN CODE|none" when the daemon has
//     answered; the daemon fills the cache of the calling client's own identifier.
// vendorctl assets clear
//     Clears the caller's cache (message 160): "clear error DOMAIN CODE|none".
// vendorctl assets show CLIENT
//     Prints CLIENT's cache as a client reads it: "manifest VERSION|none", then "asset NAME VERSION BYTES"
//     for each asset of the current manifest (BYTES -1 for a file that is missing).
// Status 1 when the daemon failed, refused or did not answer, or the bag names no manifest.
#include "tools/vendorctl/VendorctlAssets.h"

#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/frameworks/tradewell/VSUpdatableAssetController.h"
#include "platform/frameworks/tradewell/VSURLBag.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"
#include "tools/support/ToolArguments.h"
#include "tools/vendorctl/VendorctlConnection.h"
#include "tools/vendorctl/VendorctlInbox.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

namespace {

// CLIENT's manifest address in the daemon's bag, none when it names none.
std::optional<std::string> bagManifestURL(const std::string& client, double timeout) {
    auto loaded = OBDispatchSemaphore::make(0);
    auto value = std::make_shared<OBValue>();
    Ref<VSURLBag> bag = VSURLBag::URLBagForContext(nullptr);
    bag->setTimeoutInterval(timeout);
    bag->loadValueForKey_completionBlock("itml-app-urls", [value, loaded](const OBValue& found, const Ref<OBError>&) {
        *value = found;
        loaded->signal();
    });
    if (loaded->wait(obDispatchTimeAfterSeconds(timeout + 1)) != 0) return std::nullopt;
    const OBValue& url = (*value)[client];
    if (!url.isString()) return std::nullopt;
    return url.string();
}

// Sends the message and prints "WHAT error …" from its answer.
int exchange(const std::string& service, double timeout, VSWyreMessage* message, const char* what) {
    std::optional<OBValue> reply = vendorctlRequest(service, message, timeout);
    if (!reply) return 1;
    const OBValue& error = (*reply)["1"].isNull() ? (*reply)["0"] : (*reply)["1"];
    std::printf("%s error %s\n", what, vendorctlErrorText(error).c_str());
    return error.isNull() ? 0 : 1;
}

int show(const std::string& client) {
    Ref<VSUpdatableAssetController> reader = VSUpdatableAssetController::initWithBundledManifestURL_clientIdentifier(nullptr, client);
    Ref<VSUpdatableAssetManifest> current = reader->currentManifest();
    std::printf("manifest %s\n", current ? current->version().c_str() : "none");
    if (!current) return 0;
    for (const auto& asset : current->assets()) {
        std::error_code error;
        std::optional<std::string> path = asset->cacheURL() ? asset->cacheURL()->filePath() : std::nullopt;
        uintmax_t size = path ? std::filesystem::file_size(*path, error) : 0;
        long long bytes = path && !error ? (long long)size : -1;
        std::printf("asset %s %s %lld\n", asset->name().c_str(), asset->version().c_str(), bytes);
    }
    return 0;
}

}  // namespace

int vendorctlAssets(const std::string& service, double timeout, ToolArguments& args) {
    std::string what = args.takeWord("refresh, clear or show");
    if (what == "refresh") {
        std::string client = args.takeWord("the client");
        std::optional<std::string> manifest, bundled;
        while (!args.atEnd()) {
            if (args.take("--manifest")) manifest = args.takeWord("the manifest's address");
            else if (args.take("--bundled")) bundled = args.takeWord("the shipped manifest's address");
            else args.failUnexpected();
        }
        if (!manifest) manifest = bagManifestURL(client, timeout);
        if (!manifest) {
            std::printf("refresh error no manifest of %s in the bag\n", client.c_str());
            return 1;
        }
        Ref<VSWyreMessage> message = VSWyreMessage::make(VSWyreCreateMessageDictionary(159));
        VSWyreDictionarySetObject(message.get(), "1", OBValue(*manifest));
        if (bundled) VSWyreDictionarySetObject(message.get(), "2", OBValue(*bundled));
        return exchange(service, timeout, message.get(), "refresh");
    }
    if (what == "clear") {
        if (!args.atEnd()) args.failUnexpected();
        Ref<VSWyreMessage> message = VSWyreMessage::make(VSWyreCreateMessageDictionary(160));
        return exchange(service, timeout, message.get(), "clear");
    }
    if (what == "show") {
        std::string client = args.takeWord("the client");
        if (!args.atEnd()) args.failUnexpected();
        return show(client);
    }
    ToolArguments::fail("unknown assets command '" + what + "' (refresh, clear or show)");
}
