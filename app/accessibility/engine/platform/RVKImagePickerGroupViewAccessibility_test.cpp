// The image picker is no part of this system: its group view's category is tried on a stand-in registered under
// the engine's name, holding real layers by index.
#include "app/accessibility/engine/platform/RVKKitAccessibilityTesting.h"
#include "platform/frameworks/rvutility/RVUIntegerKeyDictionary.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXView.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

namespace {

class TAXAssetRepresentation : public OBObject {
public:
    std::string filename;
};

class TAXAsset : public OBObject {
public:
    Ref<TAXAssetRepresentation> defaultRepresentation = adopt(new TAXAssetRepresentation());
};

class TAXImagePickerDelegate : public OBObject {
public:
    std::vector<Ref<TAXAsset>> assets;
};

class TAXImagePickerGroupView : public UXView {
public:
    Ref<RVUIntegerKeyDictionary> mIndexToAssetLayer = RVUIntegerKeyDictionary::make();
    Ref<TAXImagePickerDelegate> delegate = adopt(new TAXImagePickerDelegate());
};

class RVKImagePickerGroupViewAccessibility : public RVKKitAccessibilityTest {
protected:
    void SetUp() override {
        static bool once = [] {
            OBRegistry& r = OBRegistry::shared();
            r.def<TAXAssetRepresentation, OBObject>("TAXAssetRepresentation").ivar("filename", &TAXAssetRepresentation::filename);
            r.def<TAXAsset, OBObject>("TAXAsset").ivar("defaultRepresentation", &TAXAsset::defaultRepresentation);
            r.def<TAXImagePickerDelegate, OBObject>("TAXImagePickerDelegate").function("assetAtIndex:", +[](OBObject* self, OBSel, uint64_t i) {
                const auto& assets = static_cast<TAXImagePickerDelegate*>(self)->assets;
                return i < assets.size() ? Ref<OBObject>(assets[i]) : Ref<OBObject>();
            });
            r.def<TAXImagePickerGroupView, UXView>("RVKImagePickerGroupView")
                .ivar("mIndexToAssetLayer", &TAXImagePickerGroupView::mIndexToAssetLayer)
                .ivar("delegate", &TAXImagePickerGroupView::delegate);
            RVAccessibilityInstallSafeCategory("RVKImagePickerGroupViewAccessibility");
            return true;
        }();
        (void)once;
    }

    // A group view at (10, 20) in a parent, one 50-point layer per file name, side by side, kept under its index.
    Ref<TAXImagePickerGroupView> groupWithFiles(const std::vector<std::string>& files) {
        Ref<TAXImagePickerGroupView> group = UXView::makeWithFrame<TAXImagePickerGroupView>({{10, 20}, {400, 50}});
        parent->addSubview(group.get());
        // Kept in reverse: the elements follow the indexes, not the order the layers were added.
        for (size_t i = files.size(); i-- > 0;) {
            Ref<TAXAsset> asset = adopt(new TAXAsset());
            asset->defaultRepresentation->filename = files[i];
            if (group->delegate->assets.size() < files.size()) group->delegate->assets.resize(files.size());
            group->delegate->assets[i] = asset;
            Ref<UXLayer> layer = UXLayer::make();
            layer->setFrame({{50.0 * double(i), 0}, {50, 50}});
            group->layer()->addSublayer(layer.get());
            group->mIndexToAssetLayer->setObject_forKey(layer, i);
        }
        return group;
    }
    static std::vector<Ref<OBObject>> elements(OBObject* view) { return obSend<std::vector<Ref<OBObject>>>(view, obSel("accessibilityElements")); }

    Ref<UXView> parent = UXView::makeWithFrame<UXView>({{0, 0}, {500, 500}});
};

TEST_F(RVKImagePickerGroupViewAccessibility, EachAssetLayerIsAnImageButtonNamedAfterItsFile) {
    struct Case { const char* file; const char* label; };
    const std::vector<Case> cases = {{"beach.jpg", "beach"}, {"archive.tar.gz", "archive.tar"}, {"README", "README"}, {".hidden", ".hidden"}, {"", ""}};
    std::vector<std::string> files;
    for (const Case& c : cases) files.emplace_back(c.file);
    Ref<TAXImagePickerGroupView> group = groupWithFiles(files);
    EXPECT_FALSE(UXAccessibility::isElement(group.get()));
    const std::vector<Ref<OBObject>> layers = elements(group.get());
    ASSERT_EQ(layers.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(layers[i], group->mIndexToAssetLayer->objectForKey(i)) << "in index order";
        EXPECT_EQ(UXAccessibility::label(layers[i].get()), cases[i].label) << cases[i].file;
        EXPECT_TRUE(UXAccessibility::isElement(layers[i].get()));
        EXPECT_EQ(UXAccessibility::traits(layers[i].get()), UXAccessibilityTraitImage | UXAccessibilityTraitButton);
        EXPECT_EQ(UXAccessibility::container(layers[i].get()).get(), group.get());
    }
    EXPECT_TRUE(GFRectEqualToRect(UXAccessibility::frame(layers[1].get()), {{60, 20}, {50, 50}})) << "on the screen, not in the view";
    EXPECT_EQ(obSend<int64_t>(group.get(), obSel("accessibilityElementCount")), int64_t(cases.size()));
}

TEST_F(RVKImagePickerGroupViewAccessibility, TouchFindsTheLayerAndTheViewLetsItsLayersGoWhenRemoved) {
    Ref<TAXImagePickerGroupView> group = groupWithFiles({"a.png", "b.png", "c.png"});
    const OBSel hit = obSel("accessibilityHitTest:");
    EXPECT_EQ(obSend<Ref<OBObject>>(group.get(), hit, GFPoint{135, 45}), group->mIndexToAssetLayer->objectForKey(2));
    EXPECT_EQ(obSend<Ref<OBObject>>(group.get(), hit, GFPoint{15, 25}), group->mIndexToAssetLayer->objectForKey(0));
    EXPECT_EQ(UXAccessibility::hitTest(parent.get(), {65, 30}), group->mIndexToAssetLayer->objectForKey(1)) << "through the tree";
    Ref<OBObject> first = group->mIndexToAssetLayer->objectForKey(0);
    group->removeFromSuperview();
    EXPECT_EQ(UXAccessibility::container(first.get()), nullptr);
}

}  // namespace
