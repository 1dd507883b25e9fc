// The service cache's file changes and disabled domains.
#include "arkivo/cloud/RKServiceCache.h"

#include "arkivo/cloud/RKSCacheStmt.h"
#include "arkivo/cloud/RKSFileChangeEnumerator.h"
#include "arkivo/cloud/RKServiceConfiguration.h"
#include "arkivo/cloud/RKServiceFileChange.h"
#include "platform/core/OBException.h"

namespace {

void require(bool condition, const char* message) {
    if (!condition) throw OBException(OBInternalInconsistencyException, message);
}

}  // namespace

Ref<RKSFileChangeEnumerator> RKServiceCache::fileChangeEnumerator() { return RKSFileChangeEnumerator::enumeratorWithCache(this); }

void RKServiceCache::addFileChange(const RKServiceFileChange* change) {
    require(change, "Null file change");
    require(change->fileID(), "Null file change ID");
    require(bool(change->domainName()), "Null file change domain");
    require(bool(change->relativePath()), "Null file change relative path");
    update("insert into FileChanges values (?, ?, ?, ?, ?, ?, ?, ?)", [&](RKSCacheStmt* stmt) {
        RKSFileReference* duplicate = change->duplicateFileReference();
        stmt->bindText_atIndex(change->fileID()->string(), 1);
        stmt->bindInt_atIndex(change->type(), 2);
        stmt->bindText_atIndex(change->domainName(), 3);
        stmt->bindText_atIndex(change->relativePath(), 4);
        stmt->bindBlob_atIndex(duplicate ? duplicate->fileID() : std::nullopt, 5);
        stmt->bindInt64_atIndex(duplicate ? int64_t(duplicate->snapshotID()) : 0, 6);
        stmt->bindInt64_atIndex(change->size(), 7);
        stmt->bindInt_atIndex(change->result(), 8);
    });
}

void RKServiceCache::removeAllFileChanges() {
    update("delete from FileChanges", [](RKSCacheStmt*) {});
}

const std::set<std::string>& RKServiceCache::_disabledDomainNames() {
    if (!_disabledDomainNamesList) {
        std::set<std::string> names;
        Ref<RKSCacheStmt> stmt = _prepare("select domainName from DisabledDomains");
        while (stmt->step())
            if (std::optional<std::string> name = stmt->textColumn(0)) names.insert(*name);
        stmt->reset();
        _disabledDomainNamesList = std::move(names);
    }
    return *_disabledDomainNamesList;
}

bool RKServiceCache::isDomainNameEnabled(const std::string& name) { return !_disabledDomainNames().count(name); }

void RKServiceCache::setDisabledDomainNames_restrictedDomainNames(const std::set<std::string>& disabled,
                                                                  const std::set<std::string>& restricted) {
    _disabledDomainNamesList.emplace();
    begin();
    removeAllDisabledDomains();
    addDisabledDomainNames_restricted(disabled, false);
    addDisabledDomainNames_restricted(restricted, true);
    addDisabledDomainNames_restricted(configuration()->domainNamesNotToBackUp(), true);
    end();
}

void RKServiceCache::addDisabledDomainNames_restricted(const std::set<std::string>& names, bool restricted) {
    for (const std::string& name : names) {
        update("insert or replace into DisabledDomains values (?, ?)", [&](RKSCacheStmt* stmt) {
            stmt->bindText_atIndex(name, 1);
            stmt->bindInt_atIndex(restricted ? 1 : 0, 2);
        });
        if (_disabledDomainNamesList) _disabledDomainNamesList->insert(name);
    }
}

void RKServiceCache::removeDisabledDomainNames(const std::set<std::string>& names) {
    for (const std::string& name : names) {
        update("delete from DisabledDomains where domainName = ?", [&](RKSCacheStmt* stmt) { stmt->bindText_atIndex(name, 1); });
        if (_disabledDomainNamesList) _disabledDomainNamesList->erase(name);
    }
}

void RKServiceCache::removeAllDisabledDomains() {
    update("delete from DisabledDomains", [](RKSCacheStmt*) {});
    if (_disabledDomainNamesList) _disabledDomainNamesList->clear();
}
