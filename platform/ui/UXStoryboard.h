#pragma once
// Storyboards are code here, on the nib builders: each scene is a builder
// registered under "<storyboard>.storyboard/<identifier>" (registerScene does
// it), whose first top object that is a controller is the scene's controller.
// Instantiating runs the nib (outlets, then awakeFromNib) and gives the
// controller its storyboard. A storyboard exists once a scene of it is
// registered; its initial controller is the scene registered as initial.

#include "platform/core/OBObject.h"
#include "platform/ui/UXNib.h"

#include <string>
#include <string_view>

class OBBundle;
class OBRegistry;
class UXViewController;

class UXStoryboard : public OBObject {
public:
    // Registered once per process; a later builder for the same scene replaces it.
    static void registerScene(std::string storyboard, std::string identifier, UXNib::Builder builder, bool initial = false);
    static std::string nibNameForScene(std::string_view storyboard, std::string_view identifier);

    // Null when no scene of the name is registered. The bundle does not change the look-up.
    static Ref<UXStoryboard> storyboardWithName_bundle(std::string_view name, OBBundle* bundle);

    const std::string& name() const noexcept { return _name; }
    // Null when the storyboard has no initial scene.
    Ref<UXViewController> instantiateInitialViewController();
    // Raises "OBInvalidArgumentException" for an identifier without a scene.
    Ref<UXViewController> instantiateViewControllerWithIdentifier(const std::string& identifier);

    static void obRegister(OBRegistry&);

private:
    explicit UXStoryboard(std::string name) : _name(std::move(name)) {}
    Ref<UXViewController> instantiateScene(const std::string& identifier);
    std::string _name;
};
