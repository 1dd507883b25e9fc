#pragma once
// Interface files are code here: the application registers a builder under
// each interface file's name, and a nib of that name runs it. The builder
// makes the top objects and names the outlets; instantiating sets each outlet
// on the owner by key, then sends awakeFromNib to every object that answers
// it (top objects and the views below them, depth first).

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class OBBundle;
class OBRegistry;

struct UXNibContents {
    std::vector<Ref<OBObject>> topObjects;
    // Outlet names of the owner and the objects they get.
    std::map<std::string, Ref<OBObject>> outlets;
};

class UXNib : public OBObject {
public:
    using Builder = std::function<UXNibContents(OBObject* owner, const OBDictionary& options)>;

    // Registered once per process; a later builder for the same name replaces it.
    static void registerBuilder_forNibName(std::string name, Builder builder);
    static bool hasBuilderForNibName(std::string_view name);
    // Null when no builder has the name. The bundle does not change the look-up.
    static Ref<UXNib> nibWithNibName_bundle(std::string_view name, OBBundle* bundle);

    const std::string& name() const noexcept { return _name; }
    std::vector<Ref<OBObject>> instantiateWithOwner_options(OBObject* owner, const OBDictionary& options = {});

    static void obRegister(OBRegistry&);

private:
    explicit UXNib(std::string name, Builder builder) : _name(std::move(name)), _builder(std::move(builder)) {}
    std::string _name;
    Builder _builder;
};
