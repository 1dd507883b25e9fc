#pragma once
// One entry of a book's table of contents, in reading order (`absoluteOrder`)
// with its nesting (`indentationLevel`, 0 at the top) and its title as plain
// text (`name`) and as markup (`htmlName`).

#include "app/reader/bookmodel/FLNavigationEntry.h"

class OBManagedObjectContext;

class FLNavigationInfo : public FLNavigationEntry {
public:
    FLNavigationInfo() = default;

    static Ref<OBEntityDescription> entityDescription();
    // "newEmptyNavigationInfo:": a new record in the context, owned by the caller.
    static Ref<FLNavigationInfo> newEmptyNavigationInfo(OBManagedObjectContext* context);

    std::string htmlName() { return valueForKey("htmlName").string(); }
    void setHtmlName(const std::string& v) { setValue_forKey(v, "htmlName"); }
    int64_t indentationLevel() { return valueForKeyAs<int64_t>("indentationLevel"); }
    void setIndentationLevel(int64_t v) { setValue_forKey(v, "indentationLevel"); }
    bool isExcludedFromSample() { return valueForKeyAs<bool>("isExcludedFromSample"); }
    void setIsExcludedFromSample(bool v) { setValue_forKey(v, "isExcludedFromSample"); }

    static void obRegister(OBRegistry&);
};
