#pragma once
// Test support: scene files written by the test into a book folder, and an
// HXDocumentRoot whose package is that folder.

#include "app/textbook/model/HXDocumentRoot.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/scene/SNTestScenes.h"

#include <filesystem>
#include <string>

namespace hxwscenetest {

// The book description's asset names the package folder.
class TBookAsset : public OBObject {
public:
    Ref<OBURL> url;
    OBURL* assetURL() const { return url.get(); }
    static void registerOnce();
};
class TBookDescription : public OBObject {
public:
    Ref<TBookAsset> asset;
    OBObject* bookAsset() const { return asset.get(); }
    static void registerOnce();
};

inline void TBookAsset::registerOnce() {
    static const bool once = [] {
        OBRegistry::shared().def<TBookAsset, OBObject>("THXWSceneBookAsset").exposed("url", &TBookAsset::assetURL);
        OBRegistry::shared().def<TBookDescription, OBObject>("THXWSceneBookDescription").exposed("asset", &TBookDescription::bookAsset);
        return true;
    }();
    (void)once;
}

// A book in the folder: its root names the folder as its package.
inline Ref<HXDocumentRoot> makeBook(RVPObjectContext* context, const std::string& folder) {
    TBookAsset::registerOnce();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context);
    Ref<TBookAsset> asset = adopt(new TBookAsset());
    asset->url = OBURL::fileURLWithPath_isDirectory(folder, true);
    Ref<TBookDescription> description = adopt(new TBookDescription());
    description->asset = asset;
    root->setBookDescription(description);
    return root;
}

// A red unit box seen from a camera on +z, written as "<name>.gltf" in the folder.
inline std::string writeBoxWithCamera(const std::string& folder, const std::string& name) {
    SNTestGLTF g = SNTestBoxScene();
    g.addNode({{"name", "front"}, {"camera", g.addCamera(0.8, 0.1, 50)}, {"translation", {0, 0, 5}}});
    const std::string path = folder + "/" + name + ".gltf";
    g.write(path, name + ".bin");
    return path;
}

inline std::string writeBoxWithoutCamera(const std::string& folder, const std::string& name) {
    const std::string path = folder + "/" + name + ".gltf";
    SNTestBoxScene().write(path, name + ".bin");
    return path;
}

inline std::string writeAnimated(const std::string& folder, const std::string& name) {
    const std::string path = folder + "/" + name + ".glb";
    SNTestAnimatedScene().writeBinary(path);
    return path;
}

}  // namespace hxwscenetest
