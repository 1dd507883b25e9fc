#include "DXAXLocString.h"

#include "FLWebView.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBRuntime.h"

#include <atomic>

namespace {

std::atomic<DXAXMissingStringHandler> missingHandler{nullptr};

}  // namespace

void DXAXSetMissingStringHandler(DXAXMissingStringHandler handler) { missingHandler.store(handler); }

std::optional<std::string> DXAXLocString(std::string_view key) {
    // A text no table holds tells a missing key from one whose text is the key itself.
    static constexpr std::string_view kMissing = "\x1f<missing>\x1f";
    OBBundle* bundle = OBBundle::bundleForClass(obClassOf<FLWebView>());
    if (!bundle || key.empty()) return std::nullopt;
    std::string text = bundle->localizedStringForKey(key, kMissing, "DXAccessibility");
    if (text != kMissing) return text;
    if (DXAXMissingStringHandler handler = missingHandler.load()) handler(key);
    return std::nullopt;
}
