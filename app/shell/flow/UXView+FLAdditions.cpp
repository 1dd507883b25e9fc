/*
 * Lets chosen views animate more layer properties inside view-animation blocks, and runs view
 * animations on a given timing curve. Added keys live in a list associated with each view. The
 * first one added exchanges the view class's own check with shouldAnimate, which asks the platform
 * first and then looks in that view's list; the exchange covers the whole class, while the lists
 * stay per view. The curve animations are separate and go through a factory object.
 */
#include "app/shell/flow/UXView+FLAdditions.h"

#include "app/reader/shell/services/OBObject+FLSwizzle.h"
#include "app/shell/flow/FLCustomAnimationCurveFactory.h"
#include "platform/core/OBAssociation.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXView.h"

#include <algorithm>
#include <mutex>

OB_REGISTERS_FN(flRegisterViewAdditions);

namespace {

// Its address is the association key; the value is not read.
char animatableKeysKey;

const OBSel& replacementSel() {
    static const OBSel s = obSel("fl_shouldAnimatePropertyWithKey:");
    return s;
}

// After the exchange this runs under the platform's selector; the platform's own check answers
// under ours.
bool shouldAnimate(OBObject* self, const std::string& key) {
    auto* view = static_cast<UXView*>(self);
    // Relies on the exchange having been made, when our selector names the platform's check; until
    // then it names this very function.
    if (obSend<bool>(view, replacementSel(), key)) return true;
    const std::vector<std::string> keys = fl_animatablePropertyKeys(view);
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

void installOnce() {
    // A second exchange would put the platform's check back, so this must run once per process.
    static std::once_flag once;
    std::call_once(once, [] {
        FLReplaceInstanceSelector_withSelector(obClassOf<UXView>(), obSel("_shouldAnimatePropertyWithKey:"), replacementSel());
    });
}

}  // namespace

std::vector<std::string> fl_animatablePropertyKeys(const UXView* view) {
    std::vector<std::string> keys;
    if (!view) return keys;
    OBValue held = obGetAssociatedObject(view, &animatableKeysKey);
    // A view with no keys has no array here and gives an empty list.
    if (held.isArray())
        for (const OBValue& key : held.array()) keys.push_back(key.stringValue());
    return keys;
}

void addAnimatablePropertyWithKey(UXView* view, const std::string* key) {
    if (!view || !key) return;
    // Comes after the null checks, so a call without a view or key leaves the class untouched.
    installOnce();
    std::vector<std::string> keys = fl_animatablePropertyKeys(view);
    if (std::find(keys.begin(), keys.end(), *key) != keys.end()) return;
    // A new list each time: readers on other threads keep the one they took.
    OBArray list;
    for (const auto& k : keys) list.push_back(OBValue(k));
    list.push_back(OBValue(*key));
    obSetAssociatedObject(view, &animatableKeysKey, OBValue(std::move(list)), OBAssociationPolicy::Retain);
}

bool fl_shouldAnimatePropertyWithKey(UXView* view, const std::string& key) {
    // Sent under the platform's selector, so it works before and after the exchange.
    return view && obSend<bool>(view, obSel("_shouldAnimatePropertyWithKey:"), key);
}

void animateWithDuration_delay_timingFunction_options_animations_completion(double duration, double delay,
                                                                          UXMediaTimingFunction* timingFunction,
                                                                          uint64_t options, std::function<void()> animations,
                                                                          std::function<void(bool)> completion) {
    Ref<FLCustomAnimationCurveFactory> factory;
    if (timingFunction) {
        factory = FLCustomAnimationCurveFactory::makeWithTimingFunction(timingFunction);
        // Added to the caller's bits: options 0 go out as 0x60000.
        options |= FLCustomCurveAnimationOptions;
    }
    UXView::_animateWithDuration_delay_options_factory_animations_completion(duration, delay, options, factory.get(),
                                                                             std::move(animations), std::move(completion));
}

void flRegisterViewAdditions(OBRegistry& r) {
    // Reached only under the platform's selector once exchanged (the first added key does that).
    r.extend<UXView>().method<bool(OBObject*, const std::string&)>("fl_shouldAnimatePropertyWithKey:", shouldAnimate);
}
