// vendorctl taste [--like ID | --dislike ID]… [--invalidate]
//     Sends the changes (songs by store identifier) with message 170, the cached list forgotten with
//     --invalidate, and prints "taste revision R cached 0|1 items N error DOMAIN CODE|none" and then
//     one "ID like|dislike|none" line per item of the answer. Status 1 when the daemon refused,
//     failed or did not answer.
#include "tools/vendorctl/VendorctlTaste.h"

#include "platform/core/OBDate.h"
#include "platform/frameworks/tradewell/VSVMediaContentTasteUpdateRequest.h"
#include "platform/frameworks/tradewell/VSVMediaContentTasteUpdateResponse.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"
#include "tools/support/ToolArguments.h"
#include "tools/vendorctl/VendorctlConnection.h"
#include "tools/vendorctl/VendorctlInbox.h"

#include <cinttypes>
#include <cstdio>

namespace {

const char* tasteName(int64_t taste) { return taste == 1 ? "like" : taste == 2 ? "dislike" : "none"; }

void printItem(const VSVMediaContentTasteItem& item) {
    if (item.playlistGlobalID.empty()) std::printf("%" PRId64 " %s\n", item.storeVeskID, tasteName(item.tasteType));
    else std::printf("%s %s\n", item.playlistGlobalID.c_str(), tasteName(item.tasteType));
}

}  // namespace

int vendorctlTaste(const std::string& service, double timeout, ToolArguments& args) {
    Ref<VSVMediaContentTasteUpdateRequest> request = VSVMediaContentTasteUpdateRequest::make();
    std::vector<VSVMediaContentTasteItemUpdate> updates;
    double now = OBDate::now().timeIntervalSinceReferenceDate();
    while (!args.atEnd()) {
        if (args.take("--invalidate")) request->setShouldInvalidateLocalCache(true);
        else if (args.take("--like")) updates.push_back({{args.takeInteger("--like", 1), "", 1, 1}, now});
        else if (args.take("--dislike")) updates.push_back({{args.takeInteger("--dislike", 1), "", 1, 2}, now});
        else ToolArguments::fail("taste: unknown argument (--like ID, --dislike ID, --invalidate)");
    }
    request->setContentTasteItemUpdates(std::move(updates));
    Ref<VSWyreMessage> message = VSWyreMessage::make(VSWyreCreateMessageDictionary(170));
    VSWyreDictionarySetObject(message.get(), "1", OBValue(request->wyreDictionary()));
    std::optional<OBValue> reply = vendorctlRequest(service, message.get(), timeout);
    if (!reply) return 1;
    Ref<VSVMediaContentTasteUpdateResponse> response = VSVMediaContentTasteUpdateResponse::initWithWyreDictionary((*reply)["1"]);
    const OBValue& error = (*reply)["2"];
    std::printf("taste revision %" PRIu64 " cached %d items %zu error %s\n", response ? response->revisionID : 0,
                response && response->isCachedResponse ? 1 : 0, response ? response->items.size() : 0, vendorctlErrorText(error).c_str());
    if (response)
        for (const auto& item : response->items) printItem(item);
    return error.isNull() && response ? 0 : 1;
}
