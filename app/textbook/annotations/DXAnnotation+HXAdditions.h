#pragma once
// The stored annotation in the textbook's words: its storage range, pages,
// content node and storage ID, and the few values the textbook keeps in its
// "plUserData" (a keyed archive of a dictionary under "dictionary": "pgHistory",
// "preContext", "postContext", "cnRelPg"). Records arrive from sync, so the
// data is read within the archive's limits and a value of the wrong kind reads
// as absent; numbers past what the store keeps are saturated, never wrapped.

#include "platform/core/OBRange.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <optional>
#include <string>

class DXAnnotation;

// The length of a content node's GUID, the first part of every storage UID.
inline constexpr size_t HXAnnotationContentNodeIDLength = 38;
// The largest "plUserData" decoded: the four values need a few kilobytes at most.
inline constexpr size_t HXAnnotationUserDataLimit = 64 * 1024;

// Range arithmetic that stops at the largest index instead of wrapping.
uint64_t hxSaturatingRangeEnd(OBRange range);
bool hxRangesIntersect(OBRange a, OBRange b);
bool hxRangeContainsRange(OBRange outer, OBRange inner);
OBRange hxRangeUnion(OBRange a, OBRange b);

bool hx_isPlaceholder(DXAnnotation* annotation);
bool hx_isBookmark(DXAnnotation* annotation);
bool hx_isOrphan(DXAnnotation* annotation);
// "absolutePhysicalPageIndex": 0 when none is stored.
uint64_t hx_absolutePhysicalPageIndex(DXAnnotation* annotation);
void hx_setAbsolutePhysicalPageIndex(DXAnnotation* annotation, uint64_t index);
// "annotationStorageRange": (start, end - start), or (start, 0) when the end is not past the start.
OBRange hx_annotationStorageRange(DXAnnotation* annotation);
void hx_setAnnotationStorageRange(DXAnnotation* annotation, OBRange range);
std::string hx_annotationBookVersion(DXAnnotation* annotation);
void hx_setAnnotationBookVersion(DXAnnotation* annotation, const std::string& version);
// "annotationContentNodeID": the storage UID's first 38 characters; none when it is shorter.
std::optional<std::string> hx_annotationContentNodeID(DXAnnotation* annotation);
// "annotationStorageIDWithoutContentNodeID": from character 39 on (40 or more characters), the whole
// UID at exactly 38, else none (reported).
std::optional<std::string> hx_annotationStorageIDWithoutContentNodeID(DXAnnotation* annotation);
// User data: absent reads as none; a wrong kind reads as none.
OBValue hx_placeholderHistory(DXAnnotation* annotation);
void hx_setPlaceholderHistory(DXAnnotation* annotation, const OBValue& history);
std::optional<std::string> hx_selectionPreContextText(DXAnnotation* annotation);
void hx_setSelectionPreContextText(DXAnnotation* annotation, const std::optional<std::string>& text);
std::optional<std::string> hx_selectionPostContextText(DXAnnotation* annotation);
void hx_setSelectionPostContextText(DXAnnotation* annotation, const std::optional<std::string>& text);
// "contentNodeRelativePageIndex": OBNotFound when absent.
uint64_t hx_contentNodeRelativePageIndex(DXAnnotation* annotation);
void hx_setContentNodeRelativePageIndex(DXAnnotation* annotation, uint64_t index);
// The whole dictionary, and one key of it (an empty key is reported and reads and writes nothing).
std::optional<OBDictionary> hx_userDataDictionary(DXAnnotation* annotation);
void hx_setUserDataDictionary(DXAnnotation* annotation, const std::optional<OBDictionary>& dictionary);
OBValue hx_userDataValueForKey(DXAnnotation* annotation, const std::string& key);
void hx_setUserDataValue_forKey(DXAnnotation* annotation, const OBValue& value, const std::string& key);
