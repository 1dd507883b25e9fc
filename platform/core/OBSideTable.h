#pragma once
// What an object keeps beside itself once asked: associations and the
// registrations of its observers. Private to the runtime.

#include "platform/core/OBAssociation.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct OBAssociationEntry {
    const void* key;
    OBValue value;               // retained or copied values
    OBObject* unretained;        // the assign policy's object
    OBAssociationPolicy policy;
};

struct OBObservationEntry;

struct OBSideTable {
    std::mutex lock;
    std::vector<OBAssociationEntry> associations;
    std::vector<std::shared_ptr<OBObservationEntry>> observations;
    std::atomic<int> observationCount{0};
};
