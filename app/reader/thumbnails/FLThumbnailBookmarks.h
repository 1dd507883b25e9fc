#pragma once
// The page bookmarks of a book as the page grids fetch them: the store's
// page-bookmark annotations of the book, in their places' order, through the
// fetched-results controller that follows a change of cloud account.

#include "platform/core/OBObject.h"

#include <string>
#include <vector>

class DXAnnotation;
class DXBookInfo;
class OBFetchedResultsController;

// None without a book or its annotation store; a failed fetch is logged and answers the controller empty.
Ref<OBFetchedResultsController> FLThumbnailBookmarksController(DXBookInfo* book, bool byCreationToo, const std::string& cacheName,
                                                               OBObject* delegate);
// The fetched bookmarks that are not deleted.
std::vector<Ref<DXAnnotation>> FLThumbnailLiveBookmarks(OBFetchedResultsController* controller);
