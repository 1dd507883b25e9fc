/*
 * Answers questions about a whole book from its root: page indexes, page and section labels,
 * thumbnails, identity strings and store metadata. The label functions first turn a location into
 * an absolute page index, then let the navigation model word the answer; the section number goes
 * by the content node instead. Identity strings and the book folder come from the description
 * object, asked by selector, and metadata is read from a file in that folder. Only the store item
 * ID is kept between calls, as an association on the root. The last function makes part of this
 * callable by name.
 */
#include "HXDocumentRoot+PageLabels.h"

#include "app/textbook/model/HXBookDescription.h"
#include "app/textbook/model/HXBookFileReading.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXDocumentProperties.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelStorageAnchor.h"
#include "app/textbook/model/HXNavigationUnit.h"
#include "app/textbook/model/HXPageLocation.h"
#include "app/textbook/model/HXTOCModel.h"
#include "app/textbook/model/HXTOCTileModel.h"
#include "platform/core/OBAssociation.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"


#include <ctime>

namespace {

constexpr const char* kMetadataFileName = "MelodexMetadata.plist";
const char kStoreItemIDKey = 0;  // the association's key: its address

// The description's answer by name ("isbn", "timestamp"…); empty without one.
std::string describe(HXDocumentRoot* root, const char* key) {
    Ref<OBObject> description = root ? root->bookDescription() : nullptr;
    // Checked before sending, so a description that does not answer to this name counts as one
    // with an empty value.
    if (!description || !obRespondsToSelector(description.get(), obSel(key))) return {};
    return obSendBoxed(description.get(), obSel(key)).stringValue();
}

std::string bookFolder(HXDocumentRoot* root) {
    Ref<OBObject> description = root ? root->bookDescription() : nullptr;
    // Static, so the selector is looked up on the first call only.
    static const OBSel url = obSel("bookBundleUrl");
    if (!description || !obRespondsToSelector(description.get(), url)) return {};
    Ref<OBURL> folder = obCast<OBURL>(obSendBoxed(description.get(), url).object());
    return folder ? folder->path() : std::string();
}

}  // namespace

// Works in two ways. With a re-pagination controller, the page is the node's first page plus the
// anchor's page within the node, both from the controller's results. Without one, it comes from
// the node's stored layout for the paginated presentation.
uint64_t absolutePageIndexForStorageAnchor(HXDocumentRoot* root, const HXModelStorageAnchor* anchor) {
    if (!root || !anchor) return OBNotFound;
    Ref<HXModelContentNode> node = anchor->contentNode();
    if (!node) return OBNotFound;
    // Once a controller exists, this branch returns in all cases. A node without results gives not
    // found and does not fall back to the stored layout, whose pages need not match the current
    // ones.
    if (Ref<OBObject> controller = root->reflowablePaginationController()) {
        static const OBSel resultFor = obSel("paginationResultForContentNode:");
        static const OBSel first = obSel("firstPageIndex"), relative = obSel("relativePageIndexForStorageAnchor:");
        if (!obRespondsToSelector(controller.get(), resultFor)) return OBNotFound;
        Ref<OBObject> results = obSendBoxed(controller.get(), resultFor, {OBValue(Ref<OBObject>(node))}).object();
        if (!results || !obRespondsToSelector(results.get(), first)) return OBNotFound;
        const uint64_t start = obSendBoxed(results.get(), first).unsignedLongLongValue();
        // Tested with >= so that start is below OBNotFound from here on, which keeps the
        // subtraction further down from wrapping around.
        if (start >= OBNotFound) return OBNotFound;
        const uint64_t within = obRespondsToSelector(results.get(), relative)
                                    ? obSendBoxed(results.get(), relative, {OBValue(Ref<OBObject>(const_cast<HXModelStorageAnchor*>(anchor)))})
                                          .unsignedLongLongValue()
                                    : OBNotFound;
        // A page that cannot be found gives the node's first page; a sum past the limit finds none.
        if (within >= OBNotFound) return start;
        // Compares before adding, so the unsigned sum cannot overflow. With start 40 and within 3
        // the answer is 43; a sum that would reach OBNotFound itself is refused too, since it
        // would read as a real page.
        return within < OBNotFound - start ? start + within : OBNotFound;
    }
    Ref<HXPresentationType> type = HXPresentationType::paginatedPresentationTypeInContext(root->context());
    Ref<OBObject> info = node->infoForNodeUniqueID_forPresentationType(anchor->storageUID(), type.get());
    // A character position can only be mapped to a page through text storage, so other kinds of
    // info, or none, end the search here.
    if (!dynamic_cast<RVWPStorage*>(info.get())) return OBNotFound;
    // Only the start of the anchor's range counts: a range that runs over a page break belongs to
    // the page it begins on.
    const uint64_t page = node->relativePageIndexForCharacterIndex_forInfo(anchor->range().location, info.get());
    // The not-found marker is a number like any other, so it is caught before the node converts
    // the relative index to an absolute one.
    return page == OBNotFound ? OBNotFound : node->absolutePageIndexForRelativePageIndex_forPresentationType(page, type.get());
}

namespace {

// Shared by the page lookup for EPUB books and the section number. A null root or location, a root
// without navigation model and a location without GUID all give null, so callers test the node
// alone.
Ref<HXModelContentNode> contentNodeOfLocation(HXDocumentRoot* root, const HXPageLocation* location) {
    Ref<HXDocumentNavigationModel> navigation = root && location ? root->navigationModel() : nullptr;
    if (!navigation || location->contentNodeGUID().empty()) return nullptr;
    return obCast<HXModelContentNode>(navigation->contentNodeForGUID(location->contentNodeGUID()));
}

// The paginated presentation of the root node's context, which labels name their pages in.
Ref<HXPresentationType> labelPresentationType(HXDocumentRoot* root) {
    return HXPresentationType::paginatedPresentationTypeInContext(root->context());  // the root node's context too
}

}  // namespace

// A fixed book's stored page is returned unchecked, even if it lies past the last page. For an
// EPUB book the stored page is ignored and the location is turned into an anchor, so the answer
// follows the current pagination.
uint64_t absolutePageIndexForLocation(HXDocumentRoot* root, const HXPageLocation* location) {
    if (!root || !location) return OBNotFound;
    if (!root->isEPUB()) return location->pageIndex();
    Ref<HXModelContentNode> node = contentNodeOfLocation(root, location);
    if (!node) return OBNotFound;
    Ref<HXModelStorageAnchor> anchor =
        HXModelStorageAnchor::storageAnchorWithContentNode_pageLocation(node.get(), const_cast<HXPageLocation*>(location));
    return absolutePageIndexForStorageAnchor(root, anchor.get());
}

std::string pageNumberStringForLocation(HXDocumentRoot* root, const HXPageLocation* location) {
    Ref<HXDocumentNavigationModel> navigation = root ? root->navigationModel() : nullptr;
    if (!navigation) return {};
    // A not-found index goes to the navigation model as it is: it answers for it.
    return navigation->pageNumberStringForAbsolutePageIndex_forPresentationType(absolutePageIndexForLocation(root, location),
                                                                                labelPresentationType(root).get());
}

// Takes the same path as the page number. An empty string may mean that there is no root or no
// navigation model.
std::string sectionTitleStringForLocation(HXDocumentRoot* root, const HXPageLocation* location) {
    Ref<HXDocumentNavigationModel> navigation = root ? root->navigationModel() : nullptr;
    if (!navigation) return {};
    return navigation->minorSnippetForAbsolutePageIndex_withDocumentRoot_forPresentationType(
        absolutePageIndexForLocation(root, location), root, labelPresentationType(root).get());
}

// Goes through the location's node and not its page, so it also works for an EPUB book that has
// not been paginated yet.
std::optional<std::string> sectionNumberStringForLocation(HXDocumentRoot* root, const HXPageLocation* location) {
    Ref<HXModelContentNode> node = contentNodeOfLocation(root, location);
    // A node is found only with a non-null root, so root needs no check of its own here.
    Ref<HXDocumentNavigationModel> navigation = node ? root->navigationModel() : nullptr;
    Ref<HXNavigationUnit> unit = navigation ? navigation->navigationUnitContainingContentNode(node.get()) : nullptr;
    if (!unit) return std::nullopt;
    return navigation->sectionIdentifierForNavigationUnit(unit.get());
}

// Finds the node holding the page, then that node's navigation unit, then the table of contents
// tile at the unit's position, and takes the thumbnail at the page's place within the unit. A gap
// at any of these steps gives null.
Ref<GFImage> thumbnailImageForAbsolutePageIndex(HXDocumentRoot* root, uint64_t index) {
    if (!root) return nullptr;
    // Not found is reported as a caller's mistake, while an index that is merely too large gives
    // null quietly further down.
    if (index == OBNotFound) {
        RVU_ASSERT_FAILURE("-[HXDocumentRoot thumbnailImageForAbsolutePageIndex:]", "Invalid index.");
        return nullptr;
    }
    Ref<HXModelNode> top = root->rootNode();
    Ref<HXDocumentNavigationModel> navigation = root->navigationModel();
    Ref<HXTOCModel> toc = root->tocModel();
    if (!top || !navigation || !toc) return nullptr;
    Ref<HXPresentationType> type = HXPresentationType::paginatedPresentationTypeInContext(root->context());
    // The top node spans the whole book, so an index relative to it is the absolute index.
    Ref<HXModelContentNode> node = top->contentNodeForRelativePageIndex_forPresentationType(index, type.get());
    Ref<HXNavigationUnit> unit = node ? navigation->navigationUnitContainingContentNode(node.get()) : nullptr;
    if (!unit) return nullptr;
    // Thumbnails are counted from the start of the unit: if the first unit has 20 pages, absolute
    // page 25 is page 5 of the second.
    const uint64_t page = unit->relativePageIndexForAbsolutePageIndex_forPresentationType(index, type.get());
    const auto& units = navigation->navigationUnits();
    // Units and tiles are matched by position alone, so the tiles must be kept in the order of the
    // navigation units.
    const size_t position = size_t(std::find(units.begin(), units.end(), unit) - units.begin());
    if (position >= toc->tiles().size()) return nullptr;
    const auto& thumbs = toc->tiles()[position]->tinyThumbs();
    // A tile may hold fewer thumbnails than its unit has pages, and an entry may be null.
    if (page >= thumbs.size() || !thumbs[size_t(page)]) return nullptr;
    // The drawing layer refuses a picture past its size limits (a size bomb), answering none.
    return GFImage::makeWithData(thumbs[size_t(page)]->data());
}

// Answers by the kind of book and does not look at the index. For a fixed book, true does not
// promise a picture: the lookup above can still return null.
bool hasThumbnailImageForAbsolutePageIndex(HXDocumentRoot* root, uint64_t) {
    return !(root && root->isEPUB());
}

std::string docVersion(HXDocumentRoot* root) {
    const std::string version = describe(root, "authoredVersion"), stamp = describe(root, "timestamp");
    // The report does not stop the answer: the lines below still build a string from what is
    // there, such as "1.2" for version "1.2" without a timestamp.
    if (version.empty() || stamp.empty())
        RVU_ASSERT_FAILURE("-[HXDocumentRoot docVersion]",
                           "Building a model version string befor initializing all of: authoredVersion, timestamp.");
    if (!stamp.empty()) return version + "@" + stamp;
    return version.empty() ? "0" : version;
}

std::string modelURL(HXDocumentRoot* root) {
    const std::string isbn = describe(root, "isbn"), uniquifier = describe(root, "uniquifier");
    // The version and timestamp are checked here although only docVersion uses them, so a missing
    // one is reported by both functions.
    if (isbn.empty() || uniquifier.empty() || describe(root, "authoredVersion").empty() || describe(root, "timestamp").empty())
        RVU_ASSERT_FAILURE("-[HXDocumentRoot modelURL]",
                           "Building a model URL before initializing all of: isbn, uniquifier, authoredVersion, timestamp");
    return "opub:///" + (isbn.empty() ? "0" : isbn) + "/" + (uniquifier.empty() ? "0" : uniquifier) + "/" + docVersion(root);
}

// No folder, no readable file and content that is not a dictionary all give the same empty result,
// so callers cannot tell them apart.
std::optional<OBDictionary> bookMetadata(HXDocumentRoot* root) {
    const std::string folder = bookFolder(root);
    if (folder.empty()) return std::nullopt;
    // Only the book's own file: a link (out of the folder or not) and a huge file are not read.
    std::optional<OBData> bytes = HXReadSmallRegularFile(folder + "/" + kMetadataFileName, HXBookMetadataMaximumSize);
    if (!bytes) return std::nullopt;
    const OBValue plist = OBPropertyListSerialization::propertyListWithData_options_format_error(*bytes, 0, nullptr, nullptr);
    if (!plist.isDictionary()) return std::nullopt;
    return plist.dictionary();
}

std::optional<std::string> storeItemID(HXDocumentRoot* root) {
    if (!root) return std::nullopt;
    // Looked up before the file is touched, so once an ID is found, later changes to the file are
    // not seen through this root.
    if (OBValue cached = obGetAssociatedObject(root, &kStoreItemIDKey); cached.isString()) return cached.stringValue();
    std::optional<OBDictionary> metadata = bookMetadata(root);
    // Points into the local metadata dictionary, which must stay alive until the ID has been
    // copied out.
    const OBValue* item = metadata ? metadata->find("itemId") : nullptr;
    if (!item || !(item->isString() || item->isInteger())) return std::nullopt;  // none is not kept: read again next time
    // Both forms end as a string, so the number 4711 and the text "4711" give the same ID.
    const std::string id = item->isString() ? item->stringValue() : std::to_string(item->longLongValue());
    obSetAssociatedObject(root, &kStoreItemIDKey, OBValue(id));
    return id;
}

// For a book without an ID each call reads the metadata file again, since only a found ID is kept.
bool isStoreBook(HXDocumentRoot* root) { return storeItemID(root).has_value(); }

std::optional<std::string> yearFromReleaseDate(HXDocumentRoot* root) {
    std::optional<OBDictionary> metadata = bookMetadata(root);
    const OBValue* date = metadata ? metadata->find("releaseDate") : nullptr;
    if (!date) return std::nullopt;
    if (date->isDate()) {
        // The year is taken in GMT, so a date close to New Year gives the same year in any device
        // time zone. For 1368000000 seconds tm_year is 113, and adding 1900 gives 2013.
        const std::time_t seconds = std::time_t(date->date().timeIntervalSince1970());
        std::tm gmt{};
        if (!::gmtime_r(&seconds, &gmt)) return std::nullopt;
        return std::to_string(long(gmt.tm_year) + 1900);
    }
    // "2013-05-01" gives "2013", while "13" is too short and gives none. The four characters are
    // not checked to be digits.
    if (date->isString() && date->stringValue().size() >= 4) return date->stringValue().substr(0, 4);
    return std::nullopt;
}

bool isPortraitOnlyBook(HXDocumentRoot* root) {
    Ref<HXDocumentProperties> properties = root ? root->properties() : nullptr;
    // A borrowed pointer: the properties reference above keeps the type alive while its page size
    // is read.
    HXPresentationType* browser = properties ? properties->chapterBrowserPagePresentationType().get() : nullptr;
    if (!browser) return false;
    const GFSize size = browser->pageSize();
    // Strictly taller than wide, so a square page does not count as portrait; 768 by 1024 does.
    return size.height > size.width;
}

void hxRegisterDocumentRootPageLabels(OBRegistry& r) {
    // What page lists, the history stepper and the bookmark menu ask of a location or a page.
    r.protocol("HXBookPresentationPageIndexFormatter")
        .required<std::string(OBObject*)>("pageNumberStringForLocation:")
        .required<std::string(OBObject*)>("sectionTitleStringForLocation:")
        .required<OBValue(OBObject*)>("sectionNumberStringForLocation:")
        .required<Ref<GFImage>(uint64_t)>("thumbnailImageForAbsolutePageIndex:")
        .required<bool(uint64_t)>("hasThumbnailImageForAbsolutePageIndex:");
    // The lambdas capture nothing, and the leading + turns them into plain function pointers. The
    // dynamic_casts give null for an object of another class, and the functions above accept null
    // for the root, anchor and location.
    r.extend("HXDocumentRoot")
        .adopts("HXBookPresentationPageIndexFormatter")
        .function("docVersion", +[](OBObject* self, OBSel) { return docVersion(dynamic_cast<HXDocumentRoot*>(self)); })
        .function("modelURL", +[](OBObject* self, OBSel) { return modelURL(dynamic_cast<HXDocumentRoot*>(self)); })
        .function("isStoreBook", +[](OBObject* self, OBSel) { return isStoreBook(dynamic_cast<HXDocumentRoot*>(self)); })
        .function("isPortraitOnlyBook", +[](OBObject* self, OBSel) { return isPortraitOnlyBook(dynamic_cast<HXDocumentRoot*>(self)); })
        .function("absolutePageIndexForStorageAnchor:", +[](OBObject* self, OBSel, OBObject* anchor) {
            return absolutePageIndexForStorageAnchor(dynamic_cast<HXDocumentRoot*>(self), dynamic_cast<HXModelStorageAnchor*>(anchor));
        })
        .function("absolutePageIndexForLocation:", +[](OBObject* self, OBSel, OBObject* location) {
            return absolutePageIndexForLocation(dynamic_cast<HXDocumentRoot*>(self), dynamic_cast<HXPageLocation*>(location));
        })
        .function("pageNumberStringForLocation:", +[](OBObject* self, OBSel, OBObject* location) {
            return pageNumberStringForLocation(dynamic_cast<HXDocumentRoot*>(self), dynamic_cast<HXPageLocation*>(location));
        })
        .function("sectionTitleStringForLocation:", +[](OBObject* self, OBSel, OBObject* location) {
            return sectionTitleStringForLocation(dynamic_cast<HXDocumentRoot*>(self), dynamic_cast<HXPageLocation*>(location));
        })
        // A string, or none without a unit.
        .function("sectionNumberStringForLocation:", +[](OBObject* self, OBSel, OBObject* location) {
            const std::optional<std::string> number =
                sectionNumberStringForLocation(dynamic_cast<HXDocumentRoot*>(self), dynamic_cast<HXPageLocation*>(location));
            // No section becomes a null value, which keeps it apart from an empty identifier. That
            // is why the protocol declares OBValue here and a string for the other two labels.
            return number ? OBValue(*number) : OBValue();
        })
        .function("thumbnailImageForAbsolutePageIndex:", +[](OBObject* self, OBSel, uint64_t index) {
            return thumbnailImageForAbsolutePageIndex(dynamic_cast<HXDocumentRoot*>(self), index);
        })
        .function("hasThumbnailImageForAbsolutePageIndex:", +[](OBObject* self, OBSel, uint64_t index) {
            return hasThumbnailImageForAbsolutePageIndex(dynamic_cast<HXDocumentRoot*>(self), index);
        });
}
