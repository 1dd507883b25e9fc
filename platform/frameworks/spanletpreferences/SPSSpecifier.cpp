/*
 * Turns a settings plist into rows and carries a row's value to and from its target object.
 * Accessor names are checked against the target while the rows are built, and a name that does not
 * fit is stored as empty. performGetter() and performSetter() then need only check for an empty
 * name and a target that is gone, since the target is held weakly.
 */
#include "SPSSpecifier.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(SPSSpecifier);

namespace {

// At most this many rows and values per plist: the plists come with plug-ins.
constexpr size_t MaximumItems = 256;

// Without a bundle the key itself is the text; a key that is no string gives an empty one.
std::string localized(const OBBundle* bundle, const OBValue& key, const std::string& table) {
    if (!key.isString()) return {};
    return bundle ? bundle->localizedStringForKey(key.string(), "", table) : key.string();
}

// A selector name the target really answers, with the parameter count the caller sends.
std::string selectorFor(const OBValue& name, OBObject* target, size_t parameters) {
    if (!name.isString() || name.string().empty() || !target) return {};
    OBSel sel = obSel(name.string());
    // The count must match what will be sent: "setMode:specifier:" takes two and suits a setter,
    // "mode" takes none and suits a getter, and "oneArgument:" suits neither.
    return sel.parameterCount() == parameters && obRespondsToSelector(target, sel) ? name.string() : std::string();
}

}  // namespace

Ref<SPSSpecifier> SPSSpecifier::make(std::string identifier, std::string name, std::string cell) {
    return adopt(new SPSSpecifier(std::move(identifier), std::move(name), std::move(cell)));
}

std::vector<Ref<SPSSpecifier>> SPSSpecifier::specifiersFromPlist(const OBValue& plist, OBObject* target,
                                                                 const OBBundle* bundle, const std::string& table) {
    std::vector<Ref<SPSSpecifier>> list;
    for (const auto& item : plist["items"].array()) {
        // Counts rows kept, so skipped entries do not use up the limit.
        if (list.size() == MaximumItems) break;
        if (!item.isDictionary()) continue;
        const OBValue& label = item["label"];
        // Falls back to the raw label key, not its translation, so the identifier is the same in
        // every language.
        std::string identifier = item["id"].isString() ? item["id"].string() : label.stringValue();
        Ref<SPSSpecifier> specifier = make(identifier, localized(bundle, label, table), item["cell"].stringValue());
        specifier->_footerText = localized(bundle, item["footerText"], table);
        std::vector<std::string> titles;
        OBArray values;
        // Values are read before titles because their number caps the titles: two values with
        // three titles drop the third. Fewer titles than values are left as they are.
        for (const auto& value : item["values"].array())
            if (values.size() < MaximumItems) values.push_back(value);
        for (const auto& title : item["titles"].array())
            if (titles.size() < values.size()) titles.push_back(localized(bundle, title, table));
        specifier->setValues_titles(std::move(values), std::move(titles));
        specifier->_target = Weak<OBObject>(target);
        specifier->_getter = selectorFor(item["get"], target, 0);
        specifier->_setter = selectorFor(item["set"], target, 2);
        list.push_back(specifier);
    }
    return list;
}

// Takes both lists as given; the trimming to equal length happens only in the plist reader.
void SPSSpecifier::setValues_titles(OBArray values, std::vector<std::string> titles) {
    _values = std::move(values);
    _titles = std::move(titles);
}

OBValue SPSSpecifier::performGetter() {
    // The strong reference keeps the target alive until the send returns.
    Ref<OBObject> held = target();
    if (!held || _getter.empty()) return {};
    return obSendBoxed(held.get(), obSel(_getter));
}

bool SPSSpecifier::performSetter(const OBValue& value) {
    Ref<OBObject> held = target();
    if (!held || _setter.empty()) return false;
    obSendBoxed(held.get(), obSel(_setter), OBArray{value, OBValue(Ref<OBObject>(this))});
    // True says that the setter was sent, not that the target accepted the value.
    return true;
}

void SPSSpecifier::obRegister(OBRegistry& r) {
    r.def<SPSSpecifier, OBObject>("SPSSpecifier")
        .ivar("_identifier", &SPSSpecifier::_identifier)
        .ivar("_name", &SPSSpecifier::_name)
        .exposed("setValues:titles:", &SPSSpecifier::setValues_titles);
}
