/*
 * Holds what a scene widget is made of: its source file, stage colour, placeholder image, idle
 * animation and rotation constraint. Both makers end in the same one, which passes the URL through
 * p_validateFileURL, so a new info has either a checked file URL or null. A refused URL is
 * reported but does not stop the info from being made; whoever loads the scene must expect null.
 * The layout and rep classes are found by name, and the registration at the end ties the members
 * to their selector names.
 */
#include "app/textbook/widgets/scene/HXWSceneInfo.h"

#include "app/textbook/widgets/HXWAsk.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/rvreading/infos/RVDImageInfo.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/persistence/RVKDocumentRoot.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvutility/RVUColor.h"

#include <filesystem>

OB_REGISTERS(HXWSceneInfo);

namespace {

namespace fs = std::filesystem;

// Whether the resolved path lies inside the resolved folder (the folder itself does not count).
bool isInside(const fs::path& file, const fs::path& folder) {
    // Both paths must be resolved already, as they are compared part by part and not as text:
    // /book/a.gltf lies inside /book, while /bookshelf/a.gltf does not, since "bookshelf" differs
    // from "book".
    auto f = file.begin();
    for (auto d = folder.begin(); d != folder.end(); ++d, ++f) {
        if (d->empty()) continue;  // a trailing separator
        if (f == file.end() || *f != *d) return false;
    }
    // Something must be left of the file's path once the folder is used up; for the folder itself
    // nothing is, which gives false.
    return f != file.end();
}

}  // namespace

// A null geometry is replaced by a default one, so the base class gets one in either case.
HXWSceneInfo::HXWSceneInfo(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry)
    : RVDDrawableInfo(context, geometry ? std::move(geometry) : RVDInfoGeometry::make()) {}

HXWSceneInfo::~HXWSceneInfo() {
    _sourceURL = nullptr;
    _stageColor = nullptr;
    _placeholderImage = nullptr;
}

Ref<HXWSceneInfo> HXWSceneInfo::makeWithContext_geometry_sourceURL_stageColor(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry,
                                                                              OBURL* sourceURL, Ref<RVUColor> stageColor) {
    Ref<HXWSceneInfo> info = adopt(new HXWSceneInfo(context, std::move(geometry)));
    // The check runs on the constructed object because it needs the context to find the package
    // folder and description() for its report.
    info->_sourceURL = info->p_validateFileURL(sourceURL);
    info->_stageColor = stageColor ? std::move(stageColor) : RVUColor::clearColor();
    return info;
}

Ref<HXWSceneInfo> HXWSceneInfo::makeWithContext_geometry(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry) {
    return makeWithContext_geometry_sourceURL_stageColor(context, std::move(geometry), nullptr, nullptr);
}

// Empty when there is no context, no document root or a root that does not answer the selector.
// p_validateFileURL then checks only that the URL names a regular file.
std::string HXWSceneInfo::packageFolder() const {
    RVPObjectContext* c = context();
    Ref<RVKDocumentRoot> root = c ? c->documentRoot() : nullptr;
    static const OBSel folder = obSel("swxDocumentBaseResourcePath");
    return root && obRespondsToSelector(root.get(), folder) ? obSend<std::string>(root.get(), folder) : std::string();
}

// A null URL gives null without a report, which the shorter maker relies on. A URL that passes is
// returned as it came, not in its resolved form.
Ref<OBURL> HXWSceneInfo::p_validateFileURL(OBURL* url) {
    if (!url) return nullptr;
    std::error_code ec;
    // The error code keeps a missing or unreadable path from throwing; it simply counts as not
    // valid.
    bool valid = url->isFileURL() && fs::is_regular_file(url->path(), ec);
    if (valid) {
        // Links are followed first, so neither ".." nor a link leads out of the book.
        const std::string package = packageFolder();
        if (!package.empty()) {
            const fs::path file = fs::canonical(url->path(), ec);
            // The folder is resolved only if the file was, since a second call that succeeds would
            // clear ec and hide the first failure.
            const fs::path folder = ec ? fs::path() : fs::canonical(package, ec);
            valid = !ec && isInside(file, folder);
        }
    }
    if (valid) return Ref<OBURL>(url);
    OBAssertionHandler::reportFormat("-[HXWSceneInfo p_validateFileURL:]", "Classes/Widgets/Scene/HXWSceneInfo", 82,
                                     "Invalid sourceURL for widget %s: %s", description().c_str(), url->absoluteString().c_str());
    return nullptr;
}

// Null is allowed and clears the image; any other image gets this info as its parent.
void HXWSceneInfo::setPlaceholderImage(Ref<RVDImageInfo> image) {
    _placeholderImage = std::move(image);
    if (_placeholderImage) _placeholderImage->setParentInfo(this);
}

// Looked up by name at run time, so both classes must be registered under exactly these names.
OBClass* HXWSceneInfo::impl_layoutClass() { return obClassNamed("HXWSceneLayout"); }
OBClass* HXWSceneInfo::impl_repClass() { return obClassNamed("HXWSceneRep"); }

void HXWSceneInfo::obRegister(OBRegistry& r) {
    using C = HXWSceneInfo;
    // Callers go by these strings and not by the C++ names: "layoutClass", for instance, leads to
    // impl_layoutClass.
    r.def<C, RVDDrawableInfo>("HXWSceneInfo")
        .factory(nullptr)
        .adopts("HXWPanelContentProviderHosting")
        .dispatched("layoutClass", &C::impl_layoutClass)
        .dispatched("repClass", &C::impl_repClass)
        .exposed("p_validateFileURL:", &C::p_validateFileURL)
        .property("idleAnimationBehavior", &C::idleAnimationBehavior, &C::setIdleAnimationBehavior)
        .property("rotationConstraints", &C::rotationConstraints, &C::setRotationConstraints)
        .exposed("panelContentProvider", &C::panelContentProvider)
        .exposed("setPanelContentProvider:", &C::setPanelContentProvider)
        .exposed("sourceURL", &C::sourceURL)
        .exposed("stageColor", &C::stageColor)
        .exposed("placeholderImage", &C::placeholderImage);
}
