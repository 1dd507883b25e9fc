/*
 * Reads a textbook's summary, settles its identifier and hands out its cover only when the picture
 * lies inside the package. summaryWithURL() lays the importer's cover properties over the book
 * description's, descriptionWithURL() derives the identifier from the result, and
 * makeWithURL_assetID_summary() wraps both in an asset and a description. The cover getters build
 * on each other, from href to URL to image source, so an href refused by embeddedArtHref() yields
 * no URL and no image either.
 */
#include "HXBookCoverDescription.h"

#include "app/textbook/model/HXBookDescription.h"
#include "app/textbook/model/HXBookFileReading.h"
#include "app/textbook/model/plugin/HXAsset.h"
#include "platform/core/OBError.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/draw/GFImageSource.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"

#include <sys/stat.h>

OB_REGISTERS(HXBookCoverDescription);

namespace {

// stat follows links, so a link to a folder counts as a folder. A missing or empty path answers
// false.
bool isFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

const OBLog& coverLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("folians", "textbook");
    return *log;
}

std::string pathOf(OBURL* url) { return url ? url->path() : std::string(); }

// Adds a slash only where one is lacking: "/b/Bio.folians" and "cover.png" give
// "/b/Bio.folians/cover.png". An empty folder leaves the name relative, so embeddedArtURL() rules
// that out first.
std::string joinedPath(std::string folder, const std::string& name) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + name;
}

}  // namespace

std::optional<OBDictionary> HXBookCoverDescription::summaryWithURL(OBURL* url) {
    std::optional<OBDictionary> summary = HXBookDescription::summaryWithURL(url);
    static const OBSel coverSel = obSel("readEmbeddedArtPropertiesFromURL:error:");
    // The importer adds the read to this class, or to the book description's when it registered before this one.
    OBClass* cls = obClassOf<HXBookCoverDescription>();
    if (cls && !obRespondsToSelector(cls, coverSel)) cls = obClassOf<HXBookDescription>();
    // A book that can't be read returns here before the cover read, so it raises no assertion. A
    // class without the cover read simply keeps the description's summary.
    if (!summary || !cls || !obRespondsToSelector(cls, coverSel)) return summary;
    Ref<OBError> error;
    const OBValue cover = obSend<OBValue>(cls, coverSel, Ref<OBURL>(url), &error);
    if (cover.isDictionary()) {
        // The cover read wins where both give a key: with "book-info-uuid" D in the description
        // and C in the cover properties, the identifier becomes C. Keys it doesn't mention stay as
        // they were.
        for (const auto& [key, value] : cover.dictionary()) summary->set(key, value);
    } else {
        // The book keeps what its description gave; it is shown without a cover.
        RVU_ASSERT_FAILURE("+[HXBookCoverDescription summaryWithURL:]", "Error reading the cover from Folian: %@",
                           error ? error->localizedDescription() : std::string("(no error)"));
    }
    return summary;
}

Ref<HXBookCoverDescription> HXBookCoverDescription::descriptionWithURL(const Ref<OBURL>& url) {
    std::optional<OBDictionary> summary = summaryWithURL(url.get());
    if (!summary) return nullptr;
    std::string assetID = (*summary)["book-info-uuid"].string();
    const std::string path = pathOf(url.get());
    const std::string& opf = (*summary)["book-info-opf"].string();
    // The package document can only be looked up on disk in a folder. A book in a single file
    // skips this step even when its summary names a document.
    if (assetID.empty() && !opf.empty() && isFolder(path))
        assetID = HXMD5StringForPackageDocument(path, opf).value_or(std::string());
    // Also reached when the package document gave no digest. If this digest fails too, the
    // description is still made, with an empty identifier.
    if (assetID.empty()) assetID = HXMD5StringForBookAtPath(path).value_or(std::string());
    return makeWithURL_assetID_summary(url, std::move(assetID), std::move(*summary));
}

// The identifier is used as given, with no digest taken, but the summary must still be readable or
// the result is null.
Ref<HXBookCoverDescription> HXBookCoverDescription::descriptionWithURL_assetID(const Ref<OBURL>& url,
                                                                              const std::string& assetID) {
    std::optional<OBDictionary> summary = summaryWithURL(url.get());
    return summary ? makeWithURL_assetID_summary(url, assetID, std::move(*summary)) : nullptr;
}

std::string HXBookCoverDescription::displayNameFromFilePath(const std::string& path) {
    return HXBookDescription::displayNameFromFilePath(path);
}

Ref<HXBookCoverDescription> HXBookCoverDescription::makeWithURL_assetID_summary(Ref<OBURL> url, std::string assetID,
                                                                               OBDictionary summary) {
    return adopt(new HXBookCoverDescription(HXAsset::assetWithURL_assetID(std::move(url), std::move(assetID)),
                                            std::move(summary)));
}

// A value of another type is treated like a missing key and gives "".
std::string HXBookCoverDescription::summaryString(std::string_view key) const {
    const OBValue& value = _summary[key];
    return value.isString() ? value.string() : std::string();
}

Ref<OBURL> HXBookCoverDescription::bookBundleUrl() const { return _asset ? _asset->url() : nullptr; }

// The name is checked first, without touching the disk, and links are checked second, only for a
// package that is a folder. In a single-file book the href names something within that file, so
// there is no link to resolve.
std::string HXBookCoverDescription::embeddedArtHref() const {
    const std::string href = summaryString("book-info-cover-image");
    if (href.empty() || !HXNamesFileInsideFolder(href)) return {};
    const std::string package = pathOf(bookBundleUrl().get());
    // Inside a package folder the picture must still be inside once every link is resolved; a
    // picture that is not there yet is left to the reader to miss.
    struct stat info {};
    // lstat looks at the link itself, so a link with a missing target still goes on to be
    // resolved. With stat it would look like a picture that isn't there yet, and its href would be
    // kept.
    if (isFolder(package) && ::lstat(joinedPath(package, href).c_str(), &info) == 0 &&
        !HXResolvedBookFolderFile(package, href))
        return {};
    return href;
}

Ref<OBURL> HXBookCoverDescription::embeddedArtURL() const {
    const std::string href = embeddedArtHref();
    Ref<OBURL> package = bookBundleUrl();
    if (href.empty() || !package || package->path().empty()) return nullptr;
    return OBURL::fileURLWithPath_isDirectory(joinedPath(package->path(), href), false);
}

Ref<GFImageSource> HXBookCoverDescription::embeddedArtImageSource() const {
    Ref<OBURL> url = embeddedArtURL();
    if (!url) return nullptr;
    struct stat info {};
    // A cover within a single-file book ends here, because its joined path runs through a regular
    // file and stat fails.
    if (::stat(url->path().c_str(), &info) != 0) return nullptr;
    // The limit is 64 << 20, or 67,108,864 bytes; a file of exactly that size is still drawn and
    // one byte more is refused.
    if (S_ISREG(info.st_mode) && uint64_t(info.st_size) > kMaximumCoverBytes) {
        coverLog().error("The cover '%s' is past %llu bytes; it is not drawn", url->path().c_str(),
                         static_cast<unsigned long long>(kMaximumCoverBytes));
        return nullptr;
    }
    return GFImageSource::makeWithPath(url->path());
}

std::string HXBookCoverDescription::dcTermsContributor() const { return summaryString("book-info-contributor"); }

// Only the key's presence counts, so "book-info-thinningversion=" with nothing after it still
// answers true.
bool HXBookCoverDescription::wasThinned() const { return _summary.contains("book-info-thinningversion"); }

void HXBookCoverDescription::obRegister(OBRegistry& r) {
    using C = HXBookCoverDescription;
    r.def<C, OBObject>("HXBookCoverDescription")
        .factory(nullptr)
        .classMethod("descriptionWithURL:", &C::descriptionWithURL)
        .classMethod("descriptionWithURL:assetID:", &C::descriptionWithURL_assetID)
        .classMethod("displayNameFromFilePath:", &C::displayNameFromFilePath)
        .exposed("asset", &C::asset)
        .exposed("bookSummary", &C::bookSummary)
        .exposed("bookBundleUrl", &C::bookBundleUrl)
        .exposed("embeddedArtHref", &C::embeddedArtHref)
        .exposed("embeddedArtURL", &C::embeddedArtURL)
        .exposed("embeddedArtImageSource", &C::embeddedArtImageSource)
        .exposed("dcTermsContributor", &C::dcTermsContributor)
        .exposed("wasThinned", &C::wasThinned);
}
