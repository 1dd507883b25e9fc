/*
 * Builds attribute sets around a dictionary, either new with just the content type or taken over
 * whole, and holds the parts of reading and writing that need more than a lookup. Lists of strings
 * are stored as arrays by strings() and read back by contributors().
 */
#include "PSSearchAttributeSet.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(PSSearchAttributeSet);

Ref<PSSearchAttributeSet> PSSearchAttributeSet::initWithItemContentType(std::string contentType) {
    return adopt(new PSSearchAttributeSet(OBDictionary{{"itemContentType", std::move(contentType)}}));
}

Ref<PSSearchAttributeSet> PSSearchAttributeSet::makeWithDictionary(OBDictionary attributes) {
    return adopt(new PSSearchAttributeSet(std::move(attributes)));
}

void PSSearchAttributeSet::setValueForAttribute(std::string name, OBValue value) {
    // Erasing on null keeps a cleared attribute out of the stored property list, which has no null
    // type. makeWithDictionary takes its dictionary as it comes, without this step.
    if (value.isNull()) _attributes.erase(name);
    else _attributes.set(std::move(name), std::move(value));
}

std::vector<std::string> PSSearchAttributeSet::contributors() const {
    std::vector<std::string> out;
    for (const auto& v : _attributes["contributors"].array()) out.push_back(v.string());
    return out;
}

OBValue PSSearchAttributeSet::strings(const std::vector<std::string>& v) {
    OBArray a;
    for (const auto& s : v) a.emplace_back(s);
    return OBValue(std::move(a));
}

void PSSearchAttributeSet::obRegister(OBRegistry& r) {
    r.def<PSSearchAttributeSet, OBObject>("PSSearchAttributeSet")
        .exposed("title", &PSSearchAttributeSet::title)
        .exposed("setTitle:", &PSSearchAttributeSet::setTitle)
        .exposed("displayName", &PSSearchAttributeSet::displayName)
        .exposed("contentDescription", &PSSearchAttributeSet::contentDescription);
}
