#pragma once
// Test support: a textbook opened from a folder the test writes (a real
// document root with its book description), a web widget bundle in it (a
// page, "Info.plist", posters) and the web infos the importer will make.

#include "app/textbook/model/HXBookDescription.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/widgets/HXWAutoplayConfig.h"
#include "app/textbook/widgets/web/HXWWebInfo.h"
#include "app/textbook/widgets/web/HXWWebRep.h"

#include "platform/core/OBData.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/testing/OBTestPNG.h"
#include "platform/ui/UXView.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// The library's entry for a book: its folder and identifier.
class THXWWebBookAsset : public OBObject {
public:
    Ref<OBURL> location;
    std::string identifier;
    Ref<OBURL> url() const { return location; }
    std::string assetID() const { return identifier; }
    static void ensureRegistered() {
        static const bool once = [] {
            OBRegistry::shared()
                .def<THXWWebBookAsset, OBObject>("THXWWebBookAsset")
                .exposed("url", &THXWWebBookAsset::url)
                .exposed("assetID", &THXWWebBookAsset::assetID);
            return true;
        }();
        (void)once;
    }
};

inline void hxwWriteFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Whether an expanded rep's page takes a touch at the middle of its expanded view, 1, 74.5, 75 points and a point
// from the view's top.
inline std::vector<bool> hxwExpandedTopBandAnswers(HXWWebRep* rep, UXView* expandedView) {
    std::vector<bool> answers;
    if (!rep || !rep->webView() || !expandedView) return answers;
    const GFRect bounds = expandedView->bounds();
    for (GFFloat y : {GFFloat(1), GFFloat(74.5), GFFloat(75), bounds.size.height - 1}) {
        const GFPoint at = rep->webView()->convertPoint_fromView({GFRectGetMidX(bounds), y}, expandedView);
        answers.push_back(rep->webView_shouldAcceptHitAtPoint_onView_withEvent(rep->webView(), at, nullptr, nullptr));
    }
    return answers;
}

inline std::string hxwInfoPlist(const std::string& width, const std::string& height, bool asStrings = false) {
    auto entry = [asStrings](const char* key, const std::string& value) {
        return std::string("<key>") + key + "</key>" + (asStrings ? "<string>" + value + "</string>" : "<real>" + value + "</real>");
    };
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + entry("Width", width) +
           entry("Height", height) + "</dict></plist>\n";
}

// A book in a folder of its own, opened (documentDidLoad) until the test ends, then closed.
class THXWWebBook {
public:
    explicit THXWWebBook(const std::string& uid) {
        THXWWebBookAsset::ensureRegistered();
        folder = RVUTemporaryDirectory::make();
        package = std::filesystem::canonical(folder->path()).string() + "/" + uid + ".book";
        std::filesystem::create_directories(package);
        context = RVPObjectContext::make();
        root = HXDocumentRoot::makeWithContext(context.get());
        Ref<THXWWebBookAsset> asset = adopt(new THXWWebBookAsset());
        asset->location = OBURL::fileURLWithPath_isDirectory(package, true);
        asset->identifier = uid;
        root->setBookDescription(HXBookDescription::makeWithAsset_summary(asset, {}));
        // The book view hands every book the app's annotation store: here one of the book's own.
        root->setSuppliedAnnotationProvider(DXAnnotationProvider::makeWithStorePath(folder->path() + "/DXAnnotations.sqlite", nullptr));
        root->documentDidLoad();
    }
    ~THXWWebBook() { close(); }
    void close() {
        if (!closed) root->willClose();
        closed = true;
    }
    // A widget bundle folder in the package: its page and, when given, "Info.plist" and "Default.png".
    std::string writeBundle(const std::string& name, const std::string& page, const std::string& plist = {}, GFSize poster = {0, 0},
                            uint32_t posterColour = 0xCC0000) const {
        const std::string bundle = package + "/" + name;
        hxwWriteFile(bundle + "/index.html", page);
        if (!plist.empty()) hxwWriteFile(bundle + "/Info.plist", plist);
        if (poster.width > 0)
            hxwWriteFile(bundle + "/Default.png", OBTestPNG::twoHalves(size_t(poster.width), size_t(poster.height), posterColour, posterColour).toString());
        return bundle;
    }
    Ref<HXWWebInfo> webInfo(const std::string& bundle, GFRect stage, int32_t exposurePolicy = 0, bool network = true, bool autoplay = false,
                            GFSize widget = {0, 0}) const {
        const GFSize size = widget.width > 0 ? widget : GFSize{stage.origin.x + stage.size.width, stage.origin.y + stage.size.height};
        return HXWWebInfo::makeWithContext_geometry_stageGeometry_sourceURL_exposurePolicy_ignoreInfoPlist_allowNetworkAccess_autoplayConfig(
            context.get(), RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, size),
            RVDInfoGeometry::makeWithPosition_size_angle(stage.origin, stage.size),
            OBURL::fileURLWithPath_isDirectory(bundle + "/index.html", false), exposurePolicy, false, network,
            HXWAutoplayConfig::makeWithAutoplayEnabled(autoplay));
    }

    Ref<RVUTemporaryDirectory> folder;
    std::string package;
    Ref<RVPObjectContext> context;
    Ref<HXDocumentRoot> root;
    bool closed = false;
};
