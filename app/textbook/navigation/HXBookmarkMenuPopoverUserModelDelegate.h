#pragma once
// "HXBookmarkMenuPopoverUserModelDelegate": the bookmark menu's owner (the book view), which knows the current
// page, its bookmark state and the book's bookmark list, and jumps. The owner also answers the page texts and
// thumbnails of "HXBookPresentationPageIndexFormatter", which the menu asks by name.

#include "platform/core/OBObject.h"

#include <cstdint>

class HXPageLocation;
class UXViewController;

class HXBookmarkMenuPopoverUserModelDelegate {
public:
    virtual ~HXBookmarkMenuPopoverUserModelDelegate() = default;
    virtual void addRemoveBookmarkCurrentPage() = 0;
    // "removeBookmark:": a bookmark snapshot.
    virtual void removeBookmark(OBObject* bookmark) = 0;
    virtual void denyBookmarkEdit() = 0;
    virtual bool isPageBookmarked(uint64_t absolutePageIndex) = 0;
    virtual bool isPageInfoBookmarked(OBObject* pageInfo) = 0;
    virtual uint64_t currentAbsolutePageIndexForBookmarks() = 0;
    virtual Ref<OBObject> currentPageInfoForBookmarks() = 0;
    virtual bool isBookmarkApplicable() = 0;
    virtual bool isBookPortraitOnly() = 0;
    virtual bool isBookEpub() = 0;
    // A fetched-results controller of the book's bookmark records.
    virtual Ref<OBObject> bookmarkFetchedResultsController() = 0;
    // "cachedAnnotationForFetchedObject:": the record's bookmark snapshot.
    virtual Ref<OBObject> cachedAnnotationForFetchedObject(OBObject* record) = 0;
    // "previewViewControllerForBookmarkMenuPopover:annotation:"
    virtual Ref<UXViewController> previewViewControllerForBookmarkMenuPopover_annotation(OBObject* popover, OBObject* annotation) = 0;
    virtual bool isAnnotationWriteEnabled() = 0;
    // "jumpToPageLocation:touchHistory:minor:"
    virtual bool jumpToPageLocation_touchHistory_minor(HXPageLocation* location, bool touchHistory, bool minor) = 0;
};
