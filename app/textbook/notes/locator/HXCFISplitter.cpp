#include "HXCFISplitter.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRegularExpression.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"

#include <mutex>

OB_REGISTERS(HXCFISplitter);

namespace {

constexpr std::string_view kStorageIDPattern = "\\[([a-zA-Z0-9-]+)\\]";

// A page marker: "p" followed by a decimal digit.
bool isPageMarker(std::string_view id) { return id.size() >= 2 && id[0] == 'p' && id[1] >= '0' && id[1] <= '9'; }

}  // namespace

HXCFISplitter::HXCFISplitter() : _regex(OBRegularExpression::regularExpressionWithPattern_options_error(kStorageIDPattern, 0, nullptr)) {}

HXCFISplitter* HXCFISplitter::sharedInstance() {
    // Made once and kept for the process: workers may still split CFIs at exit.
    static std::once_flag once;
    static HXCFISplitter* shared = nullptr;
    std::call_once(once, [] {
        shared = new HXCFISplitter();
        if (!shared->_regex)
            OBAssertionHandler::reportFormat("+[HXCFISplitter sharedInstance]", __FILE__, __LINE__,
                                             "Couldn't create singleton instance of %s", "HXCFISplitter");
    });
    return shared;
}

std::string HXCFISplitter::storageIDFromCFI(std::string_view cfi) const {
    if (!_regex) return {};
    // Only the first bracketed identifier counts: a later one is never tried.
    const std::optional<OBTextCheckingResult> match = _regex->firstMatchInString(cfi);
    if (!match) return {};
    const std::string id = obSubstringWithRange(cfi, match->rangeAtIndex(1));
    return isPageMarker(id) ? std::string() : id;
}

void HXCFISplitter::obRegister(OBRegistry& r) {
    r.def<HXCFISplitter, OBObject>("HXCFISplitter")
        // Any other way of making one is refused: there is one splitter.
        .factory([]() -> Ref<OBObject> {
            OBAssertionHandler::reportFormat("+[HXCFISplitter allocWithZone:]", __FILE__, __LINE__, "Don't alloc a singleton");
            return nullptr;
        })
        .classMethod("sharedInstance", +[] { return Ref<HXCFISplitter>(HXCFISplitter::sharedInstance()); })
        // A copy is the instance itself.
        .function("copy", +[](OBObject* self, OBSel) { return Ref<OBObject>(self); })
        .exposed("storageIDFromCFI:", &HXCFISplitter::storageIDFromCFI);
}
