#pragma once
// For tests: one pairing value read or written through a connection of its own.

#include "arkivo/engine/RKPairgate.h"

#include <gtest/gtest.h>

#include <string>

inline OBValue RKPairgateTestValue(const std::string& domain, const std::string& key) {
    Ref<RKPairgate> pairgate = RKPairgate::connect();
    OBValue value = pairgate->objectForDomain_andKey(domain, key);
    pairgate->disconnect();
    return value;
}

inline void RKSetPairgateTestValue(const OBValue& value, const std::string& domain, const std::string& key) {
    Ref<RKPairgate> pairgate = RKPairgate::connect();
    ASSERT_TRUE(pairgate->setObject_forDomain_andKey_withError(value, domain, key, nullptr));
    pairgate->disconnect();
}
