/*
 * Loads the user style sheet templates into one shared set, evaluates the picture-book template on
 * request and keeps the list of page themes. The set and the theme list are function-local
 * statics, made on first use and kept until the process ends. A sheet request goes through the
 * set, so the first one also pays for reading and parsing the templates.
 */
#include "ContentViewStyleManager.h"

#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/bookmodel/DXMinimalTemplate.h"
#include "app/reader/bookmodel/DXMinimalTemplateSet.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBError.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/core/OBURL.h"

#include <algorithm>
#include <mutex>

OB_REGISTERS(ContentViewStyleManager);

namespace {

constexpr const char* kTemplateOwner = "ContentViewStyleManager";

// Allocated once and not deleted, so no destructor can take the themes away from code still
// running at exit. The vector itself has no lock.
std::vector<Ref<VXTheme>>& themes() {
    static auto* set = new std::vector<Ref<VXTheme>>();
    return *set;
}

}  // namespace

DXMinimalTemplateSet* ContentViewStyleManager::templateSet() {
    static DXMinimalTemplateSet* set = [] {
        Ref<DXMinimalTemplateSet> made = DXMinimalTemplateSet::make();
        OBBundle* bundle = OBBundle::bundleForClass(obClassOf<ContentViewStyleManager>());
        // Pairs the name a template is evaluated by with its resource: "base" is read from
        // user_stylesheet_base.css with the extension "tmpl".
        const std::pair<const char*, const char*> templates[] = {
            {"base", "user_stylesheet_base.css"},
            {"flowable", "user_stylesheet_flowable.css"},
            {"picturebook", "user_stylesheet_picturebook.css"},
        };
        for (const auto& [name, resource] : templates) {
            const std::string path = bundle->pathForResource(resource, "tmpl");
            if (path.empty()) {
                OBAssertionHandler::report({kTemplateOwner, kTemplateOwner, 68,
                                            obStringWithFormat("Could not locate %@.tmpl", std::string(resource))});
                continue;
            }
            Ref<OBError> error;
            Ref<DXMinimalTemplate> parsed = DXMinimalTemplate::templateWithURL_error(OBURL::fileURLWithPath(path), &error);
            if (!parsed) {
                OBAssertionHandler::report({kTemplateOwner, kTemplateOwner, 71,
                                            obStringWithFormat("Could not parse %@.tmpl: %@", std::string(resource),
                                                               error ? error->description() : std::string())});
                continue;
            }
            made->addTemplate_withName(parsed, name);
        }
        // Gives up the local reference without releasing it, so the raw pointer kept in the static
        // stays valid after this lambda returns.
        return made.leak();
    }();
    return set;
}

std::string ContentViewStyleManager::getPictureBookUserStyleSheetWithLegacyBook(bool legacyBook) {
    Ref<OBError> error;
    std::optional<std::string> sheet = templateSet()->evaluateTemplateWithName_withData_error(
        "picturebook", OBValue(OBDictionary{{"legacyBook", OBValue(legacyBook)}}), &error);
    // A sheet that evaluates to no text is returned from here too, so an empty result alone does
    // not tell the caller that evaluation failed.
    if (sheet) return *sheet;
    OBLog::defaultLog()->error("Error evaluating user_stylesheet_picturebook.css.tmpl: %@",
                               error ? error->description() : std::string());
    return {};
}

void ContentViewStyleManager::registerTheme(VXTheme* theme) {
    if (!theme) return;
    auto& set = themes();
    // Themes are compared by identifier, not by pointer: a second theme with a known identifier is
    // dropped and the first one stays.
    if (std::none_of(set.begin(), set.end(), [&](const Ref<VXTheme>& t) { return t->identifier() == theme->identifier(); }))
        set.push_back(Ref(theme));
}

std::vector<Ref<VXTheme>> ContentViewStyleManager::registeredThemes() { return themes(); }

void ContentViewStyleManager::obRegister(OBRegistry& r) {
    using C = ContentViewStyleManager;
    // templateSet and registeredThemes are not registered here, so they are reached from C++ only.
    r.def<C, OBObject>("ContentViewStyleManager")
        .factory(nullptr)
        .classMethod("useEnginePagination", &C::useEnginePagination)
        .classMethod("getPictureBookUserStyleSheetWithLegacyBook:", &C::getPictureBookUserStyleSheetWithLegacyBook)
        .classMethod("registerTheme:", &C::registerTheme);
}
