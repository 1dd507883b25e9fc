/*
 * Parses property-list bytes and lets through only a dictionary.
 */
#include "OBDictionary+HXAdditions.h"

#include "platform/core/OBError.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"

std::optional<OBDictionary> dictionaryWithContentsOfPlistData(const OBData& data) {
    Ref<OBError> error;
    const OBValue value = OBPropertyListSerialization::propertyListWithData_options_format_error(data, 0, nullptr, &error);
    // Bytes that don't parse leave here without a report; the one below is kept for a list that
    // parsed to another type.
    if (error || value.isNull()) return std::nullopt;
    if (value.isDictionary()) return value.dictionary();
    RVU_ASSERT_FAILURE("+[OBDictionary(HXAdditions) dictionaryWithContentsOfPlistData:]", "invalid nil value for '%s'",
                       "plistDict");
    return std::nullopt;
}
