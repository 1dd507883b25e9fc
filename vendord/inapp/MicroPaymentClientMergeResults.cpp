/*
 * Stores the identifiers of removed downloads without repeats and answers whether a merge had any
 * effect.
 */
#include "vendord/inapp/MicroPaymentClientMergeResults.h"

#include "platform/core/OBRuntime.h"
#include "vendord/inapp/MicroPayment.h"

#include <algorithm>

OB_REGISTERS(MicroPaymentClientMergeResults);

void MicroPaymentClientMergeResults::setRemovedDownloadIDs(std::vector<int64_t> identifiers) {
    _removedDownloadIDs.clear();
    // The first occurrence keeps its place: 7, 3, 7 is stored as 7, 3.
    for (int64_t identifier : identifiers)
        if (std::find(_removedDownloadIDs.begin(), _removedDownloadIDs.end(), identifier) == _removedDownloadIDs.end())
            _removedDownloadIDs.push_back(identifier);
}

// An absent list counts as no change, so a merge that did not collect them reports only its
// removals.
bool MicroPaymentClientMergeResults::didChange() const {
    return (_added && !_added->empty()) || (_changed && !_changed->empty()) || !_removedDownloadIDs.empty() ||
           !_removed.empty();
}

void MicroPaymentClientMergeResults::obRegister(OBRegistry& r) {
    r.def<MicroPaymentClientMergeResults, OBObject>("MicroPaymentClientMergeResults")
        .exposed("didChange", &MicroPaymentClientMergeResults::didChange);
}
