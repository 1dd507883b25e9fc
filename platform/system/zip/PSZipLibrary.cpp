/*
 * Fills the table of libzip functions on the first call to shared.
 */
#include "platform/system/zip/PSZipLibrary.h"

const PSZipLibrary& PSZipLibrary::shared() {
    static const PSZipLibrary functions{PSZipFunctions::load()};
    return functions;
}
