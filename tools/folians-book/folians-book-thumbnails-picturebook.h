#pragma once
// folians-book thumbnails of a fixed-layout EPUB book: its pages through the picture-book reader's page-image
// cache (folians-book-thumbnails.h writes them).

#include "platform/draw/geometry/GFGeometry.h"

#include <string>

int foliansBookPictureBookThumbnails(const std::string& book, GFSize size, const std::string& dir);
