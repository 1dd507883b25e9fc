// The bag values the book app's store front reads: its tabs ("tabs"
// {"standard": [{"id", "url"}]}: the library, then the script application's
// pages under the store's own tab identifiers), its welcome page ("welcome"),
// and the host and path patterns of its store links, which name this store.
// A scenario's services "storeFront" {"tabs", "welcome", "hostPatterns",
// "pathPatterns"} replaces any of them (false leaves it out of the bag).
#include "tools/store-fixture/SFXStore.h"

void SFXStore::addStoreFrontBagValues(OBDictionary& bag) const {
    const OBDictionary& settings = _scenario->services["storeFront"].dictionary();
    auto page = [this](const char* name) { return OBValue(_base + "/app/page/" + name); };
    auto entry = [](const char* id, OBValue url) {
        OBDictionary tab{{"id", OBValue(id)}};
        if (!url.isNull()) tab.set("url", url);
        return OBValue(std::move(tab));
    };
    const OBDictionary defaults{
        {"tabs", OBValue(OBDictionary{{"standard", OBValue(OBArray{entry("library", {}), entry("featured", page("featured")),
                                                                   entry("charts", page("charts")), entry("purchased", page("purchased")),
                                                                   entry("search", page("search"))})}})},
        {"welcome", page("featured")},
        {"p2-launch-ebookstore-host-patterns", OBValue(OBArray{OBValue("^127[.]0[.]0[.]1$"), OBValue("^localhost$")})},
        {"p2-launch-ebookstore-path-patterns", OBValue(OBArray{OBValue("^/store/product-page"), OBValue("^/app/page/")})},
    };
    const std::pair<const char*, const char*> keys[] = {{"tabs", "tabs"},
                                                        {"welcome", "welcome"},
                                                        {"hostPatterns", "p2-launch-ebookstore-host-patterns"},
                                                        {"pathPatterns", "p2-launch-ebookstore-path-patterns"}};
    for (const auto& [setting, key] : keys) {
        const OBValue& given = settings[setting];
        if (given.isBool() && !given.boolValue()) continue;
        bag.set(key, given.isNull() ? defaults[key] : given);
    }
}
