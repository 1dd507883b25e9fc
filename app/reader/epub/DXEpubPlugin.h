#pragma once
// The plug-in of reflowable EPUB books ("application/ePub"). It declines
// fixed-layout books and books made with the authoring app, which the
// picture-book and textbook plug-ins after it in the registry read.

#include "DXBookInfoAssetPlugin.h"

inline constexpr std::string_view DXEpubPluginAssetType = "application/ePub";

class DXEpubPlugin : public DXBookInfoAssetPlugin {
public:
    static Ref<DXEpubPlugin> make() { return adopt(new DXEpubPlugin()); }

    static std::string classAssociatedAssetType() { return std::string(DXEpubPluginAssetType); }
    std::string associatedAssetType() override { return classAssociatedAssetType(); }
    // The style manager registers its preset fonts ahead of the first book.
    void prewarmSharedResources() override;
    // The author preview side of a book: a new DXEPubProofingHelper over this plug-in's book database.
    Ref<OBObject> proofingHelperForMetadata(const OBDictionary& metadata) override;

    static void obRegister(OBRegistry&);

private:
    DXEpubPlugin() = default;
    Ref<OBObject> impl_newViewControllerForDXBookInfo(DXBookInfo* book);
};
