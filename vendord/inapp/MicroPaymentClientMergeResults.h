/*
 * Carries the outcome of one merge to its caller: the merge fills the lists through the setters
 * once its save has succeeded, and the caller reads them or just asks didChange.
 */
#pragma once
// What a merge of a store answer changed among a client's payments.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <optional>
#include <vector>

class MicroPayment;
class OBRegistry;

class MicroPaymentClientMergeResults : public OBObject {
public:
    static Ref<MicroPaymentClientMergeResults> make() { return adopt(new MicroPaymentClientMergeResults()); }

    // Absent when the merge was not asked to collect them.
    const std::optional<std::vector<Ref<MicroPayment>>>& addedPayments() const noexcept { return _added; }
    const std::optional<std::vector<Ref<MicroPayment>>>& changedPayments() const noexcept { return _changed; }
    // Like the other accessors, returns a reference into this object, so the results must outlive
    // its use.
    const std::vector<int64_t>& removedDownloadIDs() const noexcept { return _removedDownloadIDs; }
    // These records are already deleted from the context; the list only keeps the objects alive.
    const std::vector<Ref<MicroPayment>>& removedPayments() const noexcept { return _removed; }
    void setAddedPayments(std::optional<std::vector<Ref<MicroPayment>>> payments) { _added = std::move(payments); }
    void setChangedPayments(std::optional<std::vector<Ref<MicroPayment>>> payments) { _changed = std::move(payments); }
    // Kept in order, each once.
    void setRemovedDownloadIDs(std::vector<int64_t> identifiers);
    void setRemovedPayments(std::vector<Ref<MicroPayment>> payments) { _removed = std::move(payments); }
    bool didChange() const;

    static void obRegister(OBRegistry&);

private:
    MicroPaymentClientMergeResults() = default;

    std::optional<std::vector<Ref<MicroPayment>>> _added;
    // Can hold the same payment more than once when an answer repeats a transaction.
    std::optional<std::vector<Ref<MicroPayment>>> _changed;
    std::vector<int64_t> _removedDownloadIDs;
    std::vector<Ref<MicroPayment>> _removed;
};
