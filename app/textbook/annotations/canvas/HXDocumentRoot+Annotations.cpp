/*
 * Finds where an annotation lies in the book and what it marks, and builds the objects used to
 * share it. The location string read from the record is the starting point: the CFI functions turn
 * it into an anchor or storage, from which the page, the section title and the highlighted text
 * follow. Engine records can also supply a stored page and a storage range, while other records
 * get no range and are skipped when sharing copies are made. The sharing providers take
 * DXAnnotation entities instead, and ask a closure that holds the root for the book's facts.
 * Nothing is cached here, so each call resolves the location again.
 */
#include "HXDocumentRoot+Annotations.h"

#include "HXAnnotationByName.h"
#include "HXDocumentRoot+CFI.h"

#include "app/reader/sharing/DXAssetActivityItemProvider.h"
#include "app/textbook/model/HXBookDescription.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXDocumentRoot+PageLabels.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelStorageAnchor.h"
#include "app/textbook/model/HXPresentationType.h"
#include "app/textbook/model/HXUtilities.h"
#include "app/textbook/model/HXWPStorage.h"
#include "app/textbook/model/RVWPStorage+HXAdditions.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"

OB_REGISTERS_FN(hxRegisterDocumentRootAnnotations);

namespace {

// The npos test must come first, since substr throws when it is given npos as its start; a blank
// title thus becomes an empty string. For " \tCells\n " the first kept index is 2 and the last is
// 7, the line break, so 7 - 2 + 1 = 6 characters remain: "Cells\n".
std::string trimSpacesAndTabs(const std::string& s) {
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// The returned pointer is borrowed from hold, so the caller must keep hold alive for as long as it
// uses the pointer. The result is null for a null root and for a description of another class.
HXBookDescription* descriptionOf(HXDocumentRoot* root, Ref<OBObject>& hold) {
    hold = root ? root->bookDescription() : nullptr;
    return dynamic_cast<HXBookDescription*>(hold.get());
}

// The store's entities of the records; any other record is reported and left out.
std::vector<Ref<DXAnnotation>> entitiesOf(const std::vector<Ref<OBObject>>& annotations, const char* method) {
    // The kept entities stay in their given order, but each one left out shortens the list, so
    // indexes need not match those of the input.
    std::vector<Ref<DXAnnotation>> out;
    for (const Ref<OBObject>& a : annotations)
        if (Ref<DXAnnotation> entity = obCast<DXAnnotation>(a)) out.push_back(entity);
        else RVU_ASSERT_FAILURE(method, "not a stored annotation: %@", a ? a->description() : std::string("nil"));
    return out;
}

}  // namespace

// No error is asked for, so a caller learns only that there is no anchor, not why. A record
// without a location passes an empty string on to the resolver.
Ref<HXModelStorageAnchor> modelStorageAnchorForAnnotation(HXDocumentRoot* root, OBObject* annotation) {
    return modelStorageAnchorForCfi_error(root, hxAnnotationLocation(annotation), nullptr);
}

uint64_t absolutePageIndexForAnnotation(HXDocumentRoot* root, OBObject* annotation) {
    if (!root || !annotation) return OBNotFound;
    const std::string location = hxAnnotationLocation(annotation);
    // This branch comes before the stored page is looked at, so with reflowable pagination a page
    // kept in the record has no say.
    if (root->reflowablePaginationController()) {
        Ref<OBError> error;
        Ref<HXModelStorageAnchor> anchor = modelStorageAnchorForCfi_error(root, location, &error);
        if (!anchor)
            RVU_ASSERT_FAILURE("-[HXDocumentRoot(Annotations) absolutePageIndexForAnnotation:]",
                               "failed to lookup anchor for CFI with error: %@", error ? error->localizedDescription() : std::string());
        return absolutePageIndexForStorageAnchor(root, anchor.get());
    }
    // A record of another kind is not asked for a stored page, even if it would answer the
    // selector; its page comes from the location.
    if (hxIsEngineAnnotation(annotation)) {
        const OBValue stored = hxAnnotationField(annotation, "annotationAbsolutePhysicalPageIndex");
        // A null value means the selector is not answered, and OBNotFound means no page was
        // stored. Zero is neither, so a stored page 0 is returned as a real page. A stored 7 comes
        // back as 7 without the location being resolved.
        if (!stored.isNull() && uint64_t(stored.longLongValue()) != OBNotFound) return uint64_t(stored.longLongValue());
    }
    // absolutePageIndexForCFI reports a failed lookup as an assertion. Stopping at an empty
    // location keeps a record that simply has no place from being reported.
    return location.empty() ? OBNotFound : absolutePageIndexForCFI(root, location);
}

std::string pageNumberStringForAnnotation(HXDocumentRoot* root, OBObject* annotation) {
    const uint64_t page = absolutePageIndexForAnnotation(root, annotation);
    Ref<HXDocumentNavigationModel> navigation = root ? root->navigationModel() : nullptr;
    // A null root has already produced OBNotFound and a null navigation model, so root->context()
    // below is reached only with a root.
    if (page == OBNotFound || !navigation) return HXLocalizedString("-");
    return navigation->pageNumberStringForAbsolutePageIndex_forPresentationType(
        page, HXPresentationType::paginatedPresentationTypeInContext(root->context()).get());
}

// An anchor need not lead to a content node, as it may belong to a glossary entry; the title is
// then empty, just as when the location does not resolve.
std::string sectionTitleStringForAnnotation(HXDocumentRoot* root, OBObject* annotation) {
    Ref<HXModelStorageAnchor> anchor = modelStorageAnchorForAnnotation(root, annotation);
    Ref<HXModelContentNode> node = anchor ? anchor->contentNode() : nullptr;
    return node ? trimSpacesAndTabs(node->title()) : std::string();
}

Ref<HXWPStorage> storageForAnnotation(HXDocumentRoot* root, OBObject* annotation) {
    const std::string location = hxAnnotationLocation(annotation);
    return location.empty() ? nullptr : storageForCFI(root, location);
}

// The engine test is needed although hxAnnotationStorageRange could read the field by name: a
// foreign record may well answer with a range, and that range must not be applied to the book's
// storage.
OBRange storageRangeForAnnotation(HXDocumentRoot*, OBObject* annotation) {
    return hxIsEngineAnnotation(annotation) ? hxAnnotationStorageRange(annotation) : OBRange{OBNotFound, 0};
}

Ref<RVWPStorage> storageWithHighlightTextForAnnotation(HXDocumentRoot* root, OBObject* annotation) {
    if (!root) return nullptr;
    Ref<HXWPStorage> storage = storageForAnnotation(root, annotation);
    const OBRange range = storageRangeForAnnotation(root, annotation);
    // A missing storage counts as length 0. The range {0, 0} then passes the test below without a
    // report, which is why the choice further down checks storage as well as within.
    const uint64_t length = storage ? storage->length() : 0;
    // The order matters: location is compared with length before it is subtracted, so the unsigned
    // difference cannot wrap, and location and length are never added. With a storage of length
    // 10, {6, 4} fits because 4 <= 10 - 6, while {6, 5} does not.
    const bool within = range.location != OBNotFound && range.location <= length && range.length <= length - range.location;
    if (!within)
        RVU_ASSERT_FAILURE("-[HXDocumentRoot(Annotations) storageWithHighlightTextForAnnotation:]",
                           "sourceRange %@ not within storage length = %lu",
                           "{" + std::to_string(range.location) + ", " + std::to_string(range.length) + "}", (unsigned long)length);
    // The selected text is read by name, so it works for both kinds of record. A record that does
    // not answer the field gives an empty string, and so a storage made from empty text.
    Ref<RVWPStorage> made = storage && within ? initTemporaryWithContext_storage_range(root->context(), storage.get(), range)
                                              : initTemporaryWithContext_string(root->context(), hxAnnotationField(annotation, "annotationSelectedText").string());
    if (made) replaceListLabelTypeNumberWithBullet(made.get());
    return made;
}

// The result can be shorter than the input. Records that are not the engine's are skipped
// silently, while an engine record that gets no copy is reported and then skipped.
std::vector<Ref<OBObject>> annotationsUpdatedForSharing(HXDocumentRoot* root, const std::vector<Ref<OBObject>>& annotations) {
    std::vector<Ref<OBObject>> out;
    static const OBSel modified = obSel("modifiedAnnotation:withChapterTitle:physicalPageNumber:");
    Ref<OBObject> controller = root ? root->annotationController() : nullptr;
    for (const Ref<OBObject>& annotation : annotations) {
        if (!hxIsEngineAnnotation(annotation.get())) continue;
        const std::string title = sectionTitleStringForAnnotation(root, annotation.get());
        const std::string page = pageNumberStringForAnnotation(root, annotation.get());
        // The boxed arguments must follow the order of the selector's parts: annotation, chapter
        // title, page number. Without a controller, or with one that does not answer the selector,
        // updated stays null and each engine record is reported.
        Ref<OBObject> updated = controller && obRespondsToSelector(controller.get(), modified)
                                    ? obSendBoxed(controller.get(), modified, {OBValue(annotation), OBValue(title), OBValue(page)}).object()
                                    : nullptr;
        if (!updated) {
            RVU_ASSERT_FAILURE("-[HXDocumentRoot(Annotations) annotationsUpdatedForSharing:]", "invalid nil value for '%s'",
                               "updatedAnnotation");
            continue;
        }
        out.push_back(updated);
    }
    return out;
}

// The closure keeps a strong reference, so the root lives at least as long as any copy of the
// function. Description and metadata are fetched at each call, so an answer reflects the book when
// it is asked, not when the closure was made. The activity type is ignored.
std::function<OBValue(const std::string&, const std::string&)> activityItemPropertySource(HXDocumentRoot* root) {
    Ref<HXDocumentRoot> held(root);
    return [held](const std::string&, const std::string& key) -> OBValue {
        Ref<OBObject> hold;
        HXBookDescription* book = descriptionOf(held.get(), hold);
        const std::optional<OBDictionary> metadata = bookMetadata(held.get());
        // A string in the metadata wins over the description's value; an entry of another type is
        // passed over. With no itemName and an empty book title the answer is a null value, not
        // empty text.
        const auto meta = [&](const char* name, std::string fallback) {
            const OBValue* v = metadata ? metadata->find(name) : nullptr;
            return v && v->isString() ? OBValue(v->string()) : fallback.empty() ? OBValue() : OBValue(fallback);
        };
        if (key == kDXAssetActivityItemProviderPropertyStoreId) return book ? OBValue(book->storeID()) : OBValue();
        if (key == kDXAssetActivityItemProviderPropertyStoreUrl)
            return book && book->storeURL() ? OBValue(book->storeURL()->absoluteString()) : OBValue();
        if (key == kDXAssetActivityItemProviderPropertyTitle) return meta("itemName", book ? book->bookTitle() : "");
        if (key == kDXAssetActivityItemProviderPropertyAuthor) return meta("artistName", book ? book->bookAuthor() : "");
        if (key == kDXAssetActivityItemProviderPropertyVersion) return book ? OBValue(book->bookVersionString()) : OBValue();
        // The publisher has no counterpart taken from the description, so without a metadata
        // string the answer is null.
        if (key == kDXAssetActivityItemProviderPropertyPublisherName) return meta("publisher", "");
        if (key == kDXAssetActivityItemProviderPropertyPublisherYear) {
            const std::optional<std::string> year = yearFromReleaseDate(held.get());
            return year ? OBValue(*year) : OBValue();
        }
        return {};  // the cover and the publisher's place among them
    };
}

Ref<OBObject> activityItemProvider(HXDocumentRoot* root) {
    return DXAssetActivityItemProvider::makeWithPropertySource(activityItemPropertySource(root));
}

// A provider is made even when no record passes the filter; it then gets an empty list.
Ref<OBObject> activityItemProviderWithAnnotations(HXDocumentRoot* root, const std::vector<Ref<OBObject>>& annotations) {
    return DXAssetActivityItemProvider::makeWithAnnotations_propertySource(
        entitiesOf(annotations, "-[HXDocumentRoot(Annotations) activityItemProviderWithAnnotations:]"), activityItemPropertySource(root));
}

Ref<OBObject> activityItemProviderWithAnnotation(HXDocumentRoot* root, OBObject* annotation) {
    std::vector<Ref<DXAnnotation>> one =
        entitiesOf({Ref<OBObject>(annotation)}, "-[HXDocumentRoot(Annotations) activityItemProviderWithAnnotation:]");
    // Unlike the list form, a single record that is no store entity falls back to the provider for
    // the book alone.
    if (one.empty()) return activityItemProvider(root);
    return DXAssetActivityItemProvider::makeWithAnnotation_propertySource(one.front(), activityItemPropertySource(root));
}

void hxRegisterDocumentRootAnnotations(OBRegistry& r) {
    using Root = HXDocumentRoot;
    // The static casts below rely on these functions being attached to HXDocumentRoot, so self is
    // a root. Each lambda captures nothing, which lets the leading + turn it into a plain function
    // pointer.
    r.extend("HXDocumentRoot")
        .function("modelStorageAnchorForAnnotation:", +[](OBObject* self, OBSel, OBObject* a) {
            return modelStorageAnchorForAnnotation(static_cast<Root*>(self), a);
        })
        .function("absolutePageIndexForAnnotation:", +[](OBObject* self, OBSel, OBObject* a) {
            return absolutePageIndexForAnnotation(static_cast<Root*>(self), a);
        })
        .function("pageNumberStringForAnnotation:", +[](OBObject* self, OBSel, OBObject* a) {
            return pageNumberStringForAnnotation(static_cast<Root*>(self), a);
        })
        .function("sectionTitleStringForAnnotation:", +[](OBObject* self, OBSel, OBObject* a) {
            return sectionTitleStringForAnnotation(static_cast<Root*>(self), a);
        })
        .function("storageForAnnotation:", +[](OBObject* self, OBSel, OBObject* a) {
            return storageForAnnotation(static_cast<Root*>(self), a);
        })
        .function("storageRangeForAnnotation:", +[](OBObject* self, OBSel, OBObject* a) {
            return storageRangeForAnnotation(static_cast<Root*>(self), a);
        })
        .function("storageWithHighlightTextForAnnotation:", +[](OBObject* self, OBSel, OBObject* a) {
            return storageWithHighlightTextForAnnotation(static_cast<Root*>(self), a);
        })
        .function("annotationsUpdatedForSharing:", +[](OBObject* self, OBSel, std::vector<Ref<OBObject>> list) {
            return annotationsUpdatedForSharing(static_cast<Root*>(self), list);
        })
        .function("activityItemProvider", +[](OBObject* self, OBSel) { return activityItemProvider(static_cast<Root*>(self)); })
        .function("activityItemProviderWithAnnotation:", +[](OBObject* self, OBSel, OBObject* a) {
            return activityItemProviderWithAnnotation(static_cast<Root*>(self), a);
        })
        .function("activityItemProviderWithAnnotations:", +[](OBObject* self, OBSel, std::vector<Ref<OBObject>> list) {
            return activityItemProviderWithAnnotations(static_cast<Root*>(self), list);
        });
}
