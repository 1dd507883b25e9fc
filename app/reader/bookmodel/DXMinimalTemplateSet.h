#pragma once
// Named templates that embed one another ("{{> name}}"), evaluated by name.

#include "app/reader/bookmodel/DXMinimalTemplate.h"

#include <map>
#include <shared_mutex>

class DXMinimalTemplateSet : public OBObject {
public:
    // "init": an empty set.
    static Ref<DXMinimalTemplateSet> make();

    // "addTemplate:withName:": replaces an earlier template of that name. A
    // missing template or name is reported and ignored.
    void addTemplate_withName(Ref<DXMinimalTemplate> aTemplate, const std::string& name);
    Ref<DXMinimalTemplate> templateNamed(std::string_view name) const;

    // "evaluateTemplateWithName:withData:error:": nothing and an error of
    // "DXMinimalTemplateErrorDomain" code 5, "No such template '%@'", for a name
    // not in the set; nothing and the evaluation's error when it fails.
    std::optional<std::string> evaluateTemplateWithName_withData_error(const std::string& name, const OBValue& data,
                                                                       Ref<OBError>* outError) const;

    static void obRegister(OBRegistry&);

private:
    DXMinimalTemplateSet() = default;

    mutable std::shared_mutex _lock;
    std::map<std::string, Ref<DXMinimalTemplate>, std::less<>> _templates;
};
