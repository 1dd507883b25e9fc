// vendorctl library [--bundle ID]... [--item N]...
//     Message 91: the store's facts of the installed applications of the bundle identifiers, of the
//     store item identifiers (which win), or of every installed application; a line per item,
//     "item BUNDLE VERSION ITEM-ID METADATA-JSON" ("-" for what it lacks).
// vendorctl removable
//     Message 179: the same lines for the system applications that may be removed.
// vendorctl library-set BUNDLE KEYPATH=JSON...
//     Message 92: sets each key path ("a$$b" nests; null removes) in the application's stored
//     metadata and prints "success 1|0 error CODE|none". Status 1 without success or reply.
#include "tools/vendorctl/VendorctlSoftwareLibrary.h"

#include "platform/core/OBError.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/frameworks/tradewell/VSSoftwareLibraryItem.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreCoding.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"
#include "tools/support/ToolArguments.h"
#include "tools/vendorctl/VendorctlConnection.h"

#include <cstdio>
#include <optional>

namespace {

std::optional<OBValue> askDecoded(const std::string& service, VSWyreMessage* request) {
    Ref<VSWyreChannel> channel = vendorctlConnect(service);
    if (!channel) return std::nullopt;
    Ref<VSWyreMessage> reply = channel->sendMessageWithReplySync(request, nullptr);
    channel->cancel();
    if (!reply) {
        std::printf("reply: none\n");
        return std::nullopt;
    }
    return VSWyreCreateCFObjectFromWyreObject(reply->dictionary());
}

std::string orDash(const OBValue& value) {
    if (value.isString() && !value.string().empty()) return value.string();
    if (value.isNumber()) return std::to_string(value.longLongValue());
    return "-";
}

std::string json(const OBValue& value) {
    if (value.isNull()) return "-";
    auto data = OBJSONSerialization::dataWithJSONObject_options_error(value, OBJSONWritingSortedKeys, nullptr);
    return data ? std::string(reinterpret_cast<const char*>(data->bytes()), data->length()) : std::string("-");
}

int printItems(const std::optional<OBValue>& answer) {
    if (!answer) return 1;
    if (!(*answer)["1"].isArray()) {
        std::printf("reply: %s\n", answer->description().c_str());
        return 1;
    }
    for (const OBValue& travelled : (*answer)["1"].array()) {
        Ref<VSSoftwareLibraryItem> item = VSSoftwareLibraryItem::initWithPropertyList(travelled);
        if (!item) continue;
        std::printf("item %s %s %s %s\n", orDash(item->valueForProperty(VSSoftwareLibraryItemBundleIdentifier)).c_str(),
                    orDash(item->valueForProperty(VSSoftwareLibraryItemBundleVersion)).c_str(),
                    orDash(item->valueForProperty(VSSoftwareLibraryItemPropertyMelodexItemIdentifier)).c_str(),
                    json(item->valueForProperty(VSSoftwareLibraryItemPropertyMetadata)).c_str());
    }
    return 0;
}

}  // namespace

int vendorctlSoftwareLibrary(const std::string& service, double, ToolArguments& args) {
    OBArray bundles, items;
    while (!args.atEnd()) {
        if (args.take("--bundle")) bundles.push_back(OBValue(args.takeWord("--bundle")));
        else if (args.take("--item")) items.push_back(OBValue(args.takeInteger("--item", 1)));
        else args.failUnexpected();
    }
    auto request = VSWyreMessage::make(VSWyreCreateMessageDictionary(91));
    if (!bundles.empty()) VSWyreDictionarySetObject(request.get(), "1", OBValue(bundles));
    if (!items.empty()) VSWyreDictionarySetObject(request.get(), "2", OBValue(items));
    return printItems(askDecoded(service, request.get()));
}

int vendorctlRemovableApplications(const std::string& service, double, ToolArguments& args) {
    if (!args.atEnd()) args.failUnexpected();
    auto request = VSWyreMessage::make(VSWyreCreateMessageDictionary(179));
    return printItems(askDecoded(service, request.get()));
}

int vendorctlSoftwareLibrarySet(const std::string& service, double, ToolArguments& args) {
    std::string bundle = args.takeWord("the bundle identifier");
    OBDictionary changes;
    while (!args.atEnd()) {
        std::string word = args.takeWord("KEYPATH=JSON");
        size_t eq = word.find('=');
        if (eq == std::string::npos || eq == 0) ToolArguments::fail("'" + word + "' is not KEYPATH=JSON");
        changes.set(word.substr(0, eq), ToolArguments::json(word.substr(eq + 1), "the value of " + word.substr(0, eq)));
    }
    auto request = VSWyreMessage::make(VSWyreCreateMessageDictionary(92));
    VSWyreDictionarySetObject(request.get(), "1", OBValue(bundle));
    VSWyreDictionarySetObject(request.get(), "2", OBValue(changes));
    std::optional<OBValue> answer = askDecoded(service, request.get());
    if (!answer) return 1;
    bool success = (*answer)["1"].boolValue();
    Ref<OBError> error = (*answer)["2"].objectAs<OBError>();
    std::string code = error ? std::to_string(error->code()) : (*answer)["2"].isInteger() ? std::to_string((*answer)["2"].longLongValue()) : "none";
    std::printf("success %d error %s\n", int(success), code.c_str());
    return success ? 0 : 1;
}
