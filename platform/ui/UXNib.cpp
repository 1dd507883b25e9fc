/*
 * Keeps a process-wide table of builder functions by name and makes nibs that run them. A builder
 * must be registered before a nib is looked up under its name. Instantiating runs the builder,
 * connects its outlets to the owner and then awakens the object tree.
 */
#include "platform/ui/UXNib.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBKeyValueCoding.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXView.h"

#include <mutex>

OB_REGISTERS(UXNib);

namespace {

struct Builders {
    std::mutex lock;
    std::map<std::string, UXNib::Builder, std::less<>> byName;
};

Builders& builders() {
    // Allocated on first use and never deleted, so the table stays usable while other statics are
    // being destroyed at exit.
    static auto* b = new Builders;
    return *b;
}

void awaken(OBObject* object) {
    static const OBSel sel = obSel("awakeFromNib");
    if (obRespondsToSelector(object, sel)) obSend<void>(object, sel);
    // Walks a copy of the subviews, so an awakeFromNib that adds or removes views can't upset the
    // loop.
    if (auto* view = dynamic_cast<UXView*>(object))
        for (const auto& sub : std::vector<Ref<UXView>>(view->subviews())) awaken(sub.get());
}

}  // namespace

void UXNib::registerBuilder_forNibName(std::string name, Builder builder) {
    std::lock_guard<std::mutex> hold(builders().lock);
    builders().byName[std::move(name)] = std::move(builder);
}

bool UXNib::hasBuilderForNibName(std::string_view name) {
    std::lock_guard<std::mutex> hold(builders().lock);
    return builders().byName.find(name) != builders().byName.end();
}

Ref<UXNib> UXNib::nibWithNibName_bundle(std::string_view name, OBBundle*) {
    std::lock_guard<std::mutex> hold(builders().lock);
    auto it = builders().byName.find(name);
    if (it == builders().byName.end()) return nullptr;
    // The nib gets its own copy of the builder: registering the name again affects later look-ups,
    // not this nib.
    return adopt(new UXNib(std::string(name), it->second));
}

std::vector<Ref<OBObject>> UXNib::instantiateWithOwner_options(OBObject* owner, const OBDictionary& options) {
    UXNibContents contents = _builder(owner, options);
    // Outlets are set before anything awakens, so awakeFromNib can rely on them. Without an owner
    // they are skipped.
    if (owner)
        for (const auto& [key, object] : contents.outlets) obSetValueForKey(owner, OBValue(object), key);
    for (const auto& top : contents.topObjects) awaken(top.get());
    return contents.topObjects;
}

void UXNib::obRegister(OBRegistry& r) {
    r.def<UXNib, OBObject>("UXNib")
        .factory({})
        .classMethod("nibWithNibName:bundle:", &UXNib::nibWithNibName_bundle)
        .exposed("instantiateWithOwner:options:", &UXNib::instantiateWithOwner_options);
}
