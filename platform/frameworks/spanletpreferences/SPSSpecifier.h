#pragma once
// One row of a settings pane: its identifier, label and kind of cell, the
// values it offers with their titles, and the target's getter and setter that
// read and write its value. Specifier plists (our form):
//   {"items": [{"cell": "Group" | "Switch" | "List" | "Link" | "Static",
//               "id": "PLAY_ALERT_TONE", "label": "REPEAT_ALERT",
//               "values": [1, 2, 3], "titles": ["ALERT_0_TIMES", …],
//               "get": "dictationMode", "set": "setDictationMode:specifier:",
//               "footerText": "…"}, …]}
// Labels, titles and footers are keys of the bundle's string table named like
// the plist; "id" defaults to the label key.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>
#include <vector>

class OBBundle;
class OBRegistry;

class SPSSpecifier : public OBObject {
public:
    static Ref<SPSSpecifier> make(std::string identifier, std::string name, std::string cell);
    // The specifiers of a plist's items, with the target; none for a plist that does not read.
    static std::vector<Ref<SPSSpecifier>> specifiersFromPlist(const OBValue& plist, OBObject* target, const OBBundle* bundle,
                                                              const std::string& table);

    const std::string& identifier() const noexcept { return _identifier; }
    const std::string& name() const noexcept { return _name; }
    const std::string& cell() const noexcept { return _cell; }
    const std::string& footerText() const noexcept { return _footerText; }
    const OBArray& values() const noexcept { return _values; }
    const std::vector<std::string>& titles() const noexcept { return _titles; }
    // "setValues:titles:"
    void setValues_titles(OBArray values, std::vector<std::string> titles);

    Ref<OBObject> target() const { return _target.lock(); }
    // The value through the target's getter; null without one.
    OBValue performGetter();
    // Sends the target's setter (value, specifier); false without one.
    bool performSetter(const OBValue& value);

    static void obRegister(OBRegistry&);

private:
    SPSSpecifier(std::string identifier, std::string name, std::string cell)
        : _identifier(std::move(identifier)), _name(std::move(name)), _cell(std::move(cell)) {}

    std::string _identifier;
    std::string _name;
    std::string _cell;
    std::string _footerText;
    OBArray _values;
    std::vector<std::string> _titles;
    Weak<OBObject> _target;
    std::string _getter;
    std::string _setter;
};
