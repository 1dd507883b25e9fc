/*
 * Passes coordinated reads and writes on to a file coordinator made for that one call, with URL,
 * options, error and accessor unchanged. The temporary coordinator lives until the forwarded call
 * has returned, and its result is the caller's result.
 */
#include "OBURL+VXCoordination.h"

#include "platform/system/skyvault/PSFileCoordinator.h"

bool coordinateReadingItemAtURL_options_error_byAccessor(const OBURL* url, uint64_t options, Ref<OBError>* error,
                                                         const VXCoordinatedAccessor& accessor) {
    return PSFileCoordinator::make()->coordinateReadingItemAtURL_options_error_byAccessor(url, options, error, accessor);
}

bool coordinateWritingItemAtURL_options_error_byAccessor(const OBURL* url, uint64_t options, Ref<OBError>* error,
                                                         const VXCoordinatedAccessor& accessor) {
    return PSFileCoordinator::make()->coordinateWritingItemAtURL_options_error_byAccessor(url, options, error, accessor);
}
