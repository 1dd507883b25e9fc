#pragma once
// What one action group (or one undo or redo) did to stored annotations: the
// pairs (annotation UUID, content node ID) added, deleted and changed. The
// three sets stay apart: a pair added and then deleted is deleted only, added
// and then changed is added only.

#include "platform/core/OBObject.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

class OBRegistry;

class HXAnnotationChangeList : public OBObject {
public:
    static Ref<HXAnnotationChangeList> make();

    void registerAnnotationAddedWithUUID_toContentNodeWithID(const std::string& uuid, const std::string& contentNodeID);
    void registerAnnotationDeletedWithUUID_fromContentNodeWithID(const std::string& uuid, const std::string& contentNodeID);
    void registerAnnotationChangedWithUUID_inContentNodeWithID(const std::string& uuid, const std::string& contentNodeID);
    bool isEmpty() const noexcept { return _added.empty() && _deleted.empty() && _changed.empty(); }
    // Every content node ID of the three sets, once each.
    std::vector<std::string> changedContentNodeIDs() const;
    std::vector<std::string> addedAnnotationUUIDsForContentNodeID(const std::string& contentNodeID) const;
    std::vector<std::string> deletedAnnotationUUIDsForContentNodeID(const std::string& contentNodeID) const;
    std::vector<std::string> changedAnnotationUUIDsForContentNodeID(const std::string& contentNodeID) const;

    static void obRegister(OBRegistry&);

private:
    using Pair = std::pair<std::string, std::string>;  // UUID, content node ID
    HXAnnotationChangeList() = default;
    bool validPair(const std::string& uuid, const std::string& contentNodeID, const char* method) const;
    std::vector<std::string> uuidsIn(const std::set<Pair>& set, const std::string& contentNodeID, const char* method) const;
    std::set<Pair> _added, _deleted, _changed;
};
