/*
 * Clears the numbering data and answers OBNotFound, out of line because the header only
 * forward-declares RVWPListNumberingData.
 */
#include "platform/frameworks/rvreading/textlayout/RVWPStyleProvider.h"

#include "platform/frameworks/rvreading/storage/RVWPStorage.h"

uint64_t RVWPStyleProvider::listNumberAtParIndex_numberingData(uint64_t, RVWPListNumberingData* data) {
    if (data) *data = {};
    return OBNotFound;
}
