/*
 * Keeps a process-wide table of storyboards, guarded by a mutex, and makes a scene's controller by
 * running the nib registered for it. registerScene fills both the nib registry and the table.
 * Looking up a storyboard reads only the table, while making a controller goes to the nib registry
 * by the name nibNameForScene builds. So a storyboard can be opened only after one of its scenes
 * has been registered.
 */
#include "platform/ui/UXStoryboard.h"

#include "platform/core/OBException.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXViewController.h"

#include <map>
#include <mutex>
#include <set>

OB_REGISTERS(UXStoryboard);

namespace {

struct Scenes {
    std::string initial;
    std::set<std::string, std::less<>> identifiers;
};

struct Storyboards {
    std::mutex lock;
    std::map<std::string, Scenes, std::less<>> byName;
};

Storyboards& storyboards() {
    // Allocated on first use and not deleted, so registration during static initialisation and
    // look-ups during exit both find a live table.
    static auto* s = new Storyboards;
    return *s;
}

}  // namespace

std::string UXStoryboard::nibNameForScene(std::string_view storyboard, std::string_view identifier) {
    return std::string(storyboard) + ".storyboard/" + std::string(identifier);
}

void UXStoryboard::registerScene(std::string storyboard, std::string identifier, UXNib::Builder builder, bool initial) {
    // Must come first: the lines below move both strings away. It also means a storyboard found in
    // the table already has this scene's builder.
    UXNib::registerBuilder_forNibName(nibNameForScene(storyboard, identifier), std::move(builder));
    std::lock_guard<std::mutex> hold(storyboards().lock);
    Scenes& scenes = storyboards().byName[std::move(storyboard)];
    // The last scene registered as initial wins; registering one with initial false leaves the
    // earlier choice alone.
    if (initial) scenes.initial = identifier;
    scenes.identifiers.insert(std::move(identifier));
}

Ref<UXStoryboard> UXStoryboard::storyboardWithName_bundle(std::string_view name, OBBundle*) {
    std::lock_guard<std::mutex> hold(storyboards().lock);
    if (storyboards().byName.find(name) == storyboards().byName.end()) return nullptr;
    return adopt(new UXStoryboard(std::string(name)));
}

Ref<UXViewController> UXStoryboard::instantiateInitialViewController() {
    std::string initial;
    {
        // The lock covers only copying the identifier. A builder that opens a storyboard itself
        // would otherwise lock this non-recursive mutex twice.
        std::lock_guard<std::mutex> hold(storyboards().lock);
        auto it = storyboards().byName.find(_name);
        if (it != storyboards().byName.end()) initial = it->second.initial;
    }
    return initial.empty() ? nullptr : instantiateScene(initial);
}

Ref<UXViewController> UXStoryboard::instantiateViewControllerWithIdentifier(const std::string& identifier) {
    Ref<UXViewController> vc = instantiateScene(identifier);
    if (!vc)
        OBException::raise("OBInvalidArgumentException", "Storyboard (%s) doesn't contain a view controller with identifier '%s'",
                           _name.c_str(), identifier.c_str());
    return vc;
}

Ref<UXViewController> UXStoryboard::instantiateScene(const std::string& identifier) {
    Ref<UXNib> nib = UXNib::nibWithNibName_bundle(nibNameForScene(_name, identifier), nullptr);
    if (!nib) return nullptr;
    // The first controller wins: for the top objects {view, controller} the view fails the cast
    // and is passed over.
    for (const auto& top : nib->instantiateWithOwner_options(nullptr)) {
        if (Ref<UXViewController> vc = obCast<UXViewController>(top)) {
            vc->setStoryboard(this);
            return vc;
        }
    }
    return nullptr;
}

void UXStoryboard::obRegister(OBRegistry& r) {
    r.def<UXStoryboard, OBObject>("UXStoryboard")
        .factory({})
        .classMethod("storyboardWithName:bundle:", &UXStoryboard::storyboardWithName_bundle)
        .exposed("instantiateInitialViewController", &UXStoryboard::instantiateInitialViewController)
        .exposed("instantiateViewControllerWithIdentifier:", &UXStoryboard::instantiateViewControllerWithIdentifier);
}
