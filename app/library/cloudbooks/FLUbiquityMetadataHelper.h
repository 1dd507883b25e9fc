#pragma once
// A cloud book file carries its library metadata as extended attributes, so a
// device that sees only the file can show the book: written before a book moves
// into the container, read when the cloud books source finds a file, cleared when
// a book moves back to local storage. The cover travels as the file's thumbnail.
// What is read comes from other devices: each value is bounded and checked, and a
// bad one is left out of the answer, never the whole read.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class FLLibraryAsset;
class GFImage;
class OBURL;
class UXImage;

inline constexpr std::string_view FLUbiquityExtendedAttributeNamePluginAssetId = "com.orivane.Folians.assetID";
inline constexpr std::string_view FLUbiquityExtendedAttributeNameTitle = "com.orivane.Folians.title";
inline constexpr std::string_view FLUbiquityExtendedAttributeNameGenre = "com.orivane.Folians.genre";
inline constexpr std::string_view FLUbiquityExtendedAttributeNameAuthor = "com.orivane.Folians.author";
inline constexpr std::string_view FLUbiquityExtendedAttributeNameExplicit = "com.orivane.Folians.explicit";
// Not an attribute: the key of the thumbnail in the metadata dictionary of a read.
inline constexpr std::string_view FLUbiquityExtendedAttributeNameThumbnail = "com.orivane.Folians.thumbnail";

// The options of a read, one bit per value.
enum FLUbiquityMetadataOptions : uint64_t {
    FLUbiquityMetadataOptionAssetID = 0x01,
    FLUbiquityMetadataOptionTitle = 0x02,
    FLUbiquityMetadataOptionGenre = 0x04,
    FLUbiquityMetadataOptionAuthor = 0x08,
    FLUbiquityMetadataOptionExplicit = 0x10,
    FLUbiquityMetadataOptionThumbnail = 0x20,
    FLUbiquityMetadataOptionAll = 0x3F,
};

class FLUbiquityMetadataHelper : public OBObject {
public:
    // Bounds on what a read takes from a file another device wrote.
    static constexpr size_t maximumTextBytes = 4096;
    static constexpr size_t maximumThumbnailBytes = size_t(1) << 20;
    static constexpr size_t maximumThumbnailPixels = 1024;

    static FLUbiquityMetadataHelper* sharedInstance();
    static Ref<FLUbiquityMetadataHelper> make() { return adopt(new FLUbiquityMetadataHelper()); }

    // Kept for callers; the helper's own operations do not use it.
    const std::string& assetID() const noexcept { return _assetID; }
    void setAssetID(std::string assetID) { _assetID = std::move(assetID); }

    // "ubiquityMetadataForURL:options:": attribute name → string (the thumbnail: a UXImage under
    // FLUbiquityExtendedAttributeNameThumbnail); none when nothing was found.
    std::optional<OBDictionary> ubiquityMetadataForURL_options(OBURL* url, uint64_t options);
    // "retrieveThumbnailFromURL:outImage:outError:underFileCoordination:": whether the resource
    // request succeeded; the error is touched only when coordination was asked and failed.
    bool retrieveThumbnailFromURL_outImage_outError_underFileCoordination(OBURL* url, Ref<UXImage>* outImage,
                                                                         Ref<OBError>* outError, bool coordinate);
    // "setUbiquityMetadataForURL:withLibraryAsset:": false when the asset has no title, asset ID or
    // URL, or the coordinated write failed; the single attribute writes do not change the answer.
    bool setUbiquityMetadataForURL_withLibraryAsset(OBURL* url, FLLibraryAsset* asset);
    // "setUbiquityMetadataThumbnail:forURL:"
    void setUbiquityMetadataThumbnail_forURL(UXImage* image, OBURL* url);
    // "setUbiquityMetadataTitle:forURL:": used when the user renames a cloud book.
    void setUbiquityMetadataTitle_forURL(std::string_view title, OBURL* url);
    // "clearUbiquityMetadataForURL:": removes the five attributes (cloud-syncable), in order; the
    // file's thumbnail resource stays.
    void clearUbiquityMetadataForURL(OBURL* url);

    static void obRegister(OBRegistry&);

private:
    FLUbiquityMetadataHelper() = default;
    void _setValueInMutableDictionary_forKey_withValueForExtendedAttributeNamed_fromUrl(OBDictionary& dictionary,
                                                                                       std::string_view key,
                                                                                       std::string_view name,
                                                                                       OBURL* url);
    void _setThumbnailInMutableDictionary_forKey_fromUrl(OBDictionary& dictionary, std::string_view key, OBURL* url);
    bool _setExtendedAttributeNamed_toValue_forUrl(std::string_view name, std::string_view value, OBURL* url);
    void _removeExtendedAttributeNamed_forUrl(std::string_view name, OBURL* url);
    void _removeMetadataThumbnailFromUrl(OBURL* url);
    Ref<UXImage> _getOrGenerateThumbnailForBook(FLLibraryAsset* asset);

    std::string _assetID;
};
