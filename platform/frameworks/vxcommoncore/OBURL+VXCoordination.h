#pragma once
// Coordinated access to an item for the common core's callers: the accessor gets the URL to
// use while the item is held against other readers and writers, in this process and others.
// Reading options: 1 without changes, 4 immediately available metadata only; writing: 1 for
// deleting, 16 content-independent metadata only, 0 none.

#include "platform/core/OBError.h"
#include "platform/core/OBURL.h"

#include <cstdint>
#include <functional>

using VXCoordinatedAccessor = std::function<void(const Ref<OBURL>& newURL)>;

// "coordinateReadingItemAtURL:options:error:byAccessor:": false, with the error, when the
// item could not be held (the accessor did not run).
bool coordinateReadingItemAtURL_options_error_byAccessor(const OBURL* url, uint64_t options, Ref<OBError>* error,
                                                         const VXCoordinatedAccessor& accessor);
// "coordinateWritingItemAtURL:options:error:byAccessor:"
bool coordinateWritingItemAtURL_options_error_byAccessor(const OBURL* url, uint64_t options, Ref<OBError>* error,
                                                         const VXCoordinatedAccessor& accessor);
