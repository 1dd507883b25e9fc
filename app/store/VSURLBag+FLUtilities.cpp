/*
 * Reads the bag's "welcome" value, either at once or through the bag's load callback. Both ways
 * end in the same check, which returns a URL or logs the reason and returns null.
 */
#include "VSURLBag+FLUtilities.h"

#include "platform/core/OBError.h"
#include "platform/core/OBLog.h"
#include "platform/frameworks/tradewell/VSURLBag.h"

#include <algorithm>
#include <cctype>

namespace {

const Ref<OBLog>& bagLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("app.store", "bag");
    return log;
}

bool isWebAddress(const OBURL* url) {
    std::string scheme = url ? url->scheme().value_or("") : "";
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    // A null url leaves the scheme empty, so the test stops before url is dereferenced for its
    // host.
    return (scheme == "http" || scheme == "https") && !url->host().value_or("").empty();
}

Ref<OBURL> welcomeURLFromValue(const VSURLBag* bag, const OBValue& value, const Ref<OBError>& error) {
    // A missing value and an unusable one are logged apart. The immediate read has no error to
    // pass, so its log shows "(null)" there.
    if (value.isNull()) {
        bagLog()->error("Failed to get welcome url from bag -- %@ -- %@", bag ? bag->description() : std::string("(null)"),
                        error ? error->description() : std::string("(null)"));
        return nullptr;
    }
    Ref<OBURL> url = value.isString() ? OBURL::URLWithString(value.string()) : nullptr;
    if (!isWebAddress(url.get())) {
        bagLog()->error("Unexpected class for welcome url -- %@", value.description());
        return nullptr;
    }
    return url;
}

}  // namespace

Ref<OBURL> fl_welcomeURL(const VSURLBag* bag) {
    return bag ? welcomeURLFromValue(bag, bag->valueForKey("welcome"), nullptr) : nullptr;
}

void fl_welcomeURLWithCompletion(VSURLBag* bag, std::function<void(Ref<OBURL>)> completion) {
    if (!bag) {
        // Without a bag the completion still runs, with null and before this function returns.
        if (completion) completion(nullptr);
        return;
    }
    Ref<VSURLBag> held(bag);
    // The block captures by value: held keeps the bag alive until the answer comes, and the
    // completion outlives the caller's argument.
    bag->loadValueForKey_completionBlock("welcome", [held, completion](const OBValue& value, const Ref<OBError>& error) {
        Ref<OBURL> url = welcomeURLFromValue(held.get(), value, error);
        if (completion) completion(url);
    });
}
