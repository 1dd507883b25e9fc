#pragma once
// folians-book thumbnails: every page of a book through its reader's page-image
// cache, written as PNG files, with what came from the cache's file (see folians-book.cpp).

#include "app/mediacore/imaging/VXRenderingCache.h"
#include "app/mediacore/imaging/VXThumbnailRenderingCache.h"
#include "app/reader/bookmodel/DXBookInfo.h"

#include <string>
#include <vector>

// Asks the cache for pages 1…pages at the size, waits for the renders, writes "page-NNNNN.png" files
// into the folder and prints the JSON answer ("pageCount", "rendered", "fromCache", "size", "files").
int foliansBookWriteThumbnails(VXRenderingCache* cache, VXThumbnailRenderingCache* thumbnails, DXBookInfo* book,
                               int64_t pages, GFSize size, const std::string& dir, int64_t options);
