#pragma once
// The plug-in of fixed-layout EPUB books ("application/ePubPictureBook"),
// after the flowing-book plug-in in the "epub" aggregation: it reads exactly
// the books whose record says they have a fixed layout and declines the
// others (1005), so the aggregation asks its next member. A declared page
// size that cannot be a page (a side 0, negative, not finite or past 16384
// points) is worked out again from the documents before the book opens.

#include "app/reader/epub/DXBookInfoAssetPlugin.h"

#include <string_view>

inline constexpr std::string_view DXEPubPictureBookPluginAssetType = "application/ePubPictureBook";

class DXEPubPictureBookPlugin : public DXBookInfoAssetPlugin {
public:
    // The largest declared page side taken as it is.
    static constexpr double kMaximumPageSide = 16384;

    static Ref<DXEPubPictureBookPlugin> make() { return adopt(new DXEPubPictureBookPlugin()); }

    static std::string classAssociatedAssetType() { return std::string(DXEPubPictureBookPluginAssetType); }
    std::string associatedAssetType() override { return classAssociatedAssetType(); }
    Ref<OBObject> proofingHelperForMetadata(const OBDictionary& metadata) override;

    // A declared side a page can have: above 0, finite, at most kMaximumPageSide.
    static bool isUsablePageSide(double side);
    // Sides that cannot be a page are cleared and worked out again (else 1024 × 768); a changed
    // record is saved, a failed save ignored.
    static void repairFixedLayoutSizeOfBook(DXBookInfo* book);

    static void obRegister(OBRegistry&);

private:
    DXEPubPictureBookPlugin() = default;
    Ref<OBObject> impl_newViewControllerForDXBookInfo(DXBookInfo* book);
};
