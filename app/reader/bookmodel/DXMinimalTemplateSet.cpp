/*
 * Keeps templates by name behind a reader-writer lock and evaluates one by name, handing itself
 * over as the place where embedded names are looked up. Adding takes the lock exclusively and
 * lookup takes it shared, so threads may evaluate while another replaces a template.
 */
#include "app/reader/bookmodel/DXMinimalTemplateSet.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"

#include <mutex>

OB_REGISTERS(DXMinimalTemplateSet);

Ref<DXMinimalTemplateSet> DXMinimalTemplateSet::make() { return adopt(new DXMinimalTemplateSet()); }

void DXMinimalTemplateSet::addTemplate_withName(Ref<DXMinimalTemplate> aTemplate, const std::string& name) {
    if (!OB_CHECK(aTemplate, "-[DXMinimalTemplateSet addTemplate:withName:]", "Invalid parameter not satisfying: template") ||
        !OB_CHECK(!name.empty(), "-[DXMinimalTemplateSet addTemplate:withName:]", "Invalid parameter not satisfying: name"))
        return;
    // Taken after the checks, so a rejected call leaves the map and the lock alone.
    std::unique_lock write(_lock);
    _templates[name] = std::move(aTemplate);
}

Ref<DXMinimalTemplate> DXMinimalTemplateSet::templateNamed(std::string_view name) const {
    // The returned Ref is copied while the lock is held, so a template replaced afterwards stays
    // alive for its caller.
    std::shared_lock read(_lock);
    auto it = _templates.find(name);
    return it == _templates.end() ? nullptr : it->second;
}

std::optional<std::string> DXMinimalTemplateSet::evaluateTemplateWithName_withData_error(const std::string& name,
                                                                                         const OBValue& data,
                                                                                         Ref<OBError>* outError) const {
    // The shared lock is already released when evaluation starts, so a long evaluation does not
    // hold up addTemplate_withName.
    Ref<DXMinimalTemplate> found = templateNamed(name);
    if (!found) {
        obSetError(outError, OBError::make(std::string(DXMinimalTemplateErrorDomain), DXMinimalTemplateErrorNoSuchTemplate,
                                           "No such template '" + name + "'"));
        return std::nullopt;
    }
    return found->evaluateWithData_inSet_error(data, this, outError, name);
}

void DXMinimalTemplateSet::obRegister(OBRegistry& r) { r.def<DXMinimalTemplateSet, OBObject>("DXMinimalTemplateSet"); }
