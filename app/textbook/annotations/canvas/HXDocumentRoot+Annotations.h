#pragma once
// What the document root answers about an annotation: the storage anchor and
// page its location names (with the page number text and the section title),
// its storage and range, a small storage holding its highlighted text, copies
// for sharing with the section and page filled in, and the sharing providers
// with the book's facts. Annotations are the engine's records (cached or
// temporary) or the store's entities; the locations are CFIs.

#include "platform/core/OBObject.h"
#include "platform/core/OBRange.h"
#include "platform/core/OBValue.h"

#include <functional>
#include <string>
#include <vector>

class HXDocumentRoot;
class HXModelStorageAnchor;
class HXWPStorage;
class OBRegistry;
class RVWPStorage;

// "modelStorageAnchorForAnnotation:"
Ref<HXModelStorageAnchor> modelStorageAnchorForAnnotation(HXDocumentRoot* root, OBObject* annotation);
// "absolutePageIndexForAnnotation:": with reflowable pagination always the location's page; otherwise the
// record's stored page when it has one, else the location's.
uint64_t absolutePageIndexForAnnotation(HXDocumentRoot* root, OBObject* annotation);
// "pageNumberStringForAnnotation:": the page's number text, or the localized "-" for no page.
std::string pageNumberStringForAnnotation(HXDocumentRoot* root, OBObject* annotation);
// "sectionTitleStringForAnnotation:": spaces and tabs trimmed at both ends (line breaks kept).
std::string sectionTitleStringForAnnotation(HXDocumentRoot* root, OBObject* annotation);
// "storageForAnnotation:": none without a location.
Ref<HXWPStorage> storageForAnnotation(HXDocumentRoot* root, OBObject* annotation);
// "storageRangeForAnnotation:": (not found, 0) for a record that is not the engine's.
OBRange storageRangeForAnnotation(HXDocumentRoot* root, OBObject* annotation);
// "storageWithHighlightTextForAnnotation:": a temporary storage of the highlighted text, numbered list
// labels as bullets; made from the selected text when the range is not within the storage (reported).
Ref<RVWPStorage> storageWithHighlightTextForAnnotation(HXDocumentRoot* root, OBObject* annotation);
// "annotationsUpdatedForSharing:": the annotation controller's copies with section title and page number.
std::vector<Ref<OBObject>> annotationsUpdatedForSharing(HXDocumentRoot* root, const std::vector<Ref<OBObject>>& annotations);
// "activityItemPropertySource": the book's facts by sharing key; it keeps the root.
std::function<OBValue(const std::string& activityType, const std::string& key)> activityItemPropertySource(HXDocumentRoot* root);
// "activityItemProvider", "activityItemProviderWithAnnotation:", "activityItemProviderWithAnnotations:".
// The provider shares the store's records; a record that is none (a snapshot) is left out, reported.
Ref<OBObject> activityItemProvider(HXDocumentRoot* root);
Ref<OBObject> activityItemProviderWithAnnotations(HXDocumentRoot* root, const std::vector<Ref<OBObject>>& annotations);
Ref<OBObject> activityItemProviderWithAnnotation(HXDocumentRoot* root, OBObject* annotation);

void hxRegisterDocumentRootAnnotations(OBRegistry& r);
