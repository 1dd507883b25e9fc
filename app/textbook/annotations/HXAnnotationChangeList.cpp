/*
 * Keeps three sets of (annotation UUID, content node ID) pairs and answers, for one content node,
 * which UUIDs were added, deleted or changed. The register methods check both strings first and
 * then update the sets, so the order of the calls decides where a pair ends. A repeated add or
 * delete is reported through RVU_ASSERT_FAILURE, and the set still holds the pair once. The
 * queries are plain scans that change nothing.
 */
#include "HXAnnotationChangeList.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"

OB_REGISTERS(HXAnnotationChangeList);

Ref<HXAnnotationChangeList> HXAnnotationChangeList::make() { return adopt(new HXAnnotationChangeList()); }

bool HXAnnotationChangeList::validPair(const std::string& uuid, const std::string& contentNodeID, const char* method) const {
    // The two checks are separate, so a call with both strings empty reports both. If either is
    // empty the result is false, and the register methods then leave the sets untouched.
    if (uuid.empty()) RVU_ASSERT_FAILURE(method, "invalid nil value for '%s'", "annotationUUID");
    if (contentNodeID.empty()) RVU_ASSERT_FAILURE(method, "invalid nil value for '%s'", "contentNodeID");
    return !uuid.empty() && !contentNodeID.empty();
}

void HXAnnotationChangeList::registerAnnotationAddedWithUUID_toContentNodeWithID(const std::string& uuid,
                                                                                 const std::string& contentNodeID) {
    static const char* method = "-[HXAnnotationChangeList registerAnnotationAddedWithUUID:toContentNodeWithID:]";
    if (!validPair(uuid, contentNodeID, method)) return;
    const Pair pair{uuid, contentNodeID};
    if (_added.count(pair)) RVU_ASSERT_FAILURE(method, "annotation shouldn't be added more than once");
    _added.insert(pair);
    // Takes back an earlier deletion of the same pair, so deleted then added ends as added.
    // Erasing a pair that is not there does nothing.
    _deleted.erase(pair);
    if (_changed.count(pair)) RVU_ASSERT_FAILURE(method, "added annotation should not be changed");
}

void HXAnnotationChangeList::registerAnnotationDeletedWithUUID_fromContentNodeWithID(const std::string& uuid,
                                                                                     const std::string& contentNodeID) {
    static const char* method = "-[HXAnnotationChangeList registerAnnotationDeletedWithUUID:fromContentNodeWithID:]";
    if (!validPair(uuid, contentNodeID, method)) return;
    const Pair pair{uuid, contentNodeID};
    if (_deleted.count(pair)) RVU_ASSERT_FAILURE(method, "annotation shouldn't be deleted more than once");
    _deleted.insert(pair);
    // A deletion overrides what the list held for the pair: added then deleted, or changed then
    // deleted, leaves it in _deleted alone.
    _added.erase(pair);
    _changed.erase(pair);
}

void HXAnnotationChangeList::registerAnnotationChangedWithUUID_inContentNodeWithID(const std::string& uuid,
                                                                                   const std::string& contentNodeID) {
    static const char* method = "-[HXAnnotationChangeList registerAnnotationChangedWithUUID:inContentNodeWithID:]";
    if (!validPair(uuid, contentNodeID, method)) return;
    const Pair pair{uuid, contentNodeID};
    if (_added.count(pair)) return;  // added in this list: reported as added only
    _changed.insert(pair);
    if (_deleted.count(pair)) RVU_ASSERT_FAILURE(method, "changed annotation should not be deleted");
}

std::vector<std::string> HXAnnotationChangeList::changedContentNodeIDs() const {
    std::set<std::string> ids;
    // Loops over the addresses of the sets, so none is copied. Pairs (a, n1), (b, n1) and (c, n2)
    // give n1 and n2, in string order because ids is a std::set.
    for (const auto* set : {&_added, &_deleted, &_changed})
        for (const auto& [uuid, node] : *set) ids.insert(node);
    return {ids.begin(), ids.end()};
}

std::vector<std::string> HXAnnotationChangeList::uuidsIn(const std::set<Pair>& set, const std::string& contentNodeID,
                                                         const char* method) const {
    std::vector<std::string> out;
    if (contentNodeID.empty()) {
        RVU_ASSERT_FAILURE(method, "invalid nil value for '%s'", "contentNodeID");
        return out;
    }
    // Pairs are ordered by UUID first, so those of one node need not be adjacent and the whole set
    // is scanned. The UUIDs come out ascending and without repeats.
    for (const auto& [uuid, node] : set)
        if (node == contentNodeID) out.push_back(uuid);
    return out;
}

std::vector<std::string> HXAnnotationChangeList::addedAnnotationUUIDsForContentNodeID(const std::string& id) const {
    return uuidsIn(_added, id, "-[HXAnnotationChangeList addedAnnotationUUIDsForContentNodeID:]");
}
std::vector<std::string> HXAnnotationChangeList::deletedAnnotationUUIDsForContentNodeID(const std::string& id) const {
    return uuidsIn(_deleted, id, "-[HXAnnotationChangeList deletedAnnotationUUIDsForContentNodeID:]");
}
std::vector<std::string> HXAnnotationChangeList::changedAnnotationUUIDsForContentNodeID(const std::string& id) const {
    return uuidsIn(_changed, id, "-[HXAnnotationChangeList changedAnnotationUUIDsForContentNodeID:]");
}

void HXAnnotationChangeList::obRegister(OBRegistry& r) {
    using C = HXAnnotationChangeList;
    // The strings are the selectors these methods are sent by at run time, so they must stay as
    // callers spell them. The per-node queries are not among them and are reached from C++.
    r.def<C, OBObject>("HXAnnotationChangeList")
        .exposed("isEmpty", &C::isEmpty)
        .exposed("registerAnnotationAddedWithUUID:toContentNodeWithID:", &C::registerAnnotationAddedWithUUID_toContentNodeWithID)
        .exposed("registerAnnotationDeletedWithUUID:fromContentNodeWithID:",
                 &C::registerAnnotationDeletedWithUUID_fromContentNodeWithID)
        .exposed("registerAnnotationChangedWithUUID:inContentNodeWithID:", &C::registerAnnotationChangedWithUUID_inContentNodeWithID);
}
