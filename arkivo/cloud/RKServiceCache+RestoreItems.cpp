// The service cache's restore items beside the files: protection classes to apply once the key bag is
// unlocked, the items that failed, and the resources of app placeholders.
#include "arkivo/cloud/RKServiceCache.h"

#include "arkivo/cloud/RKSCacheStmt.h"
#include "arkivo/files/RKDomainManager.h"
#include "platform/core/OBError.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/rekeep/RKDomain.h"
#include "platform/frameworks/rekeep/RKException.h"
#include "platform/frameworks/rekeep/RKLog.h"
#include "platform/frameworks/rekeep/RKRestoreFailure.h"

namespace {

// Names the source in the log lines below, next to the Objective-C style method string passed with
// it.
constexpr const char* kFile = "RKServiceCache+RestoreItems";

// The two optional filters of the failure queries, each a fixed clause with its own parameter.
std::string failureFilters(const std::optional<std::string>& dataclass, const std::optional<std::string>& assetType) {
    // Each clause begins with " and", so a query has to supply a condition before it. With only an
    // asset type given, the result is " and assetType = ?".
    return std::string(dataclass ? " and dataclass = ?" : "") + (assetType ? " and assetType = ?" : "");
}

// Binds in the order in which failureFilters appends its clauses; change one and the other must
// follow. The result is the next free parameter index: 1 with no filter, 2 with one, 3 with both.
int bindFailureFilters(RKSCacheStmt* s, const std::optional<std::string>& dataclass, const std::optional<std::string>& assetType) {
    int index = 1;
    if (dataclass) s->bindText_atIndex(dataclass, index++);
    if (assetType) s->bindText_atIndex(assetType, index++);
    return index;
}

}  // namespace

// Reads one page of rows and turns each domain name and relative path into a full path. Rows whose
// domain is missing or whose app is uninstalled still use up the limit, so the map can hold fewer
// entries than the limit although more rows follow.
std::map<std::string, int32_t> RKServiceCache::protectionClassesToRestoreByPathWithOffset_limit(int64_t offset, int64_t limit) {
    struct Row {
        std::string domainName, relativePath;
        int32_t protectionClass;
    };
    // The rows are copied out first, so the domain lookups run after eachRow has returned rather
    // than inside its row callback.
    std::vector<Row> rows;
    // SQLite's syntax puts the limit before the offset, so the limit is parameter 1 although the
    // method takes the offset first.
    eachRow("select domainName, relativePath, protectionClass from FileProtectionClassesToRestore limit ? offset ?",
            [&](RKSCacheStmt* s) {
                s->bindInteger_atIndex(limit, 1);
                s->bindInteger_atIndex(offset, 2);
            },
            [&](RKSCacheStmt* s) { rows.push_back({s->textColumn(0).value_or(""), s->textColumn(1).value_or(""), s->intColumn(2)}); });
    std::map<std::string, int32_t> byPath;
    const char* method = "-[RKServiceCache protectionClassesToRestoreByPathWithOffset:limit:]";
    for (const Row& row : rows) {
        Ref<RKDomain> domain;
        try {
            domain = _domainManager->domainForName(row.domainName);
        } catch (const RKException&) {
            // An unknown name is a missing domain here: logged and left out.
        }
        if (!domain) {
            RK_LOG_DEFAULT(kFile, method, "Domain not found for protection class to restore: %@:%@", row.domainName, row.relativePath);
            continue;
        }
        // Such a row is left out of the result but stays in the table, since this method only
        // reads.
        if (domain->isUninstalledAppDomain()) {
            RK_LOG_DEFAULT(kFile, method, "App uninstalled for protection class to restore: %@:%@", domain->description(),
                           row.relativePath);
            continue;
        }
        // A root path of "/a/b" and a relative path of "c/d" give the key "/a/b/c/d". Should two
        // rows lead to the same path, the later one read wins.
        byPath[*domain->rootPath() + "/" + row.relativePath] = row.protectionClass;
    }
    return byPath;
}

// Stores the class in the table and then raises a flag in the user defaults. The row goes in
// first, so a failing update throws before the flag is set.
void RKServiceCache::setProtectionClass_toRestoreForDomainName_relativePath(int32_t protectionClass, const std::string& domainName,
                                                                           const std::string& relativePath) {
    update("insert or replace into FileProtectionClassesToRestore values (?, ?, ?)", [&](RKSCacheStmt* s) {
        s->bindText_atIndex(domainName, 1);
        s->bindText_atIndex(relativePath, 2);
        s->bindInt_atIndex(protectionClass, 3);
    });
    Ref<OBUserDefaults> defaults = OBUserDefaults::makeWithSuiteName("com.orivane.Rekeep");
    defaults->setObject(OBValue(true), "VivivoVaemonNextTimeKeyBagIsUnlocked");
    defaults->synchronize();
}

// Empties the table only; the user default raised when a class was stored keeps its value.
void RKServiceCache::removeAllProtectionClassesToRetore() {
    update("delete from FileProtectionClassesToRestore", [](RKSCacheStmt*) {});
}

// The values are positional, so this order is also the column order that
// restoreFailuresForDataClass_assetType_range reads back. Parameters count from 1 and columns from
// 0: the error is bound at 6 and read at 5.
void RKServiceCache::addRestoreFailure(const RKRestoreFailure* failure) {
    update("insert or replace into RestoreFailures values (?, ?, ?, ?, ?, ?)", [&](RKSCacheStmt* s) {
        s->bindText_atIndex(failure->identifier(), 1);
        s->bindText_atIndex(failure->dataclass(), 2);
        s->bindText_atIndex(failure->assetType(), 3);
        s->bindText_atIndex(failure->displayName(), 4);
        s->bindBlob_atIndex(failure->icon(), 5);
        s->bindBlob_atIndex(RKRestoreFailure::archivedError(failure->error()), 6);
    });
}

// The constant condition "where 1" gives the optional clauses something to follow; with neither
// filter the whole table is counted.
int64_t RKServiceCache::countOfRestoreFailuresForDataclass_assetType(const std::optional<std::string>& dataclass,
                                                                     const std::optional<std::string>& assetType) {
    return int64_t(sumOfQuery("select count(*) from RestoreFailures where 1" + failureFilters(dataclass, assetType),
                              [&](RKSCacheStmt* s) { bindFailureFilters(s, dataclass, assetType); }));
}

// Returns one page of failures. The fixed ordering keeps consecutive pages from overlapping as
// long as the table does not change between the calls.
std::vector<Ref<RKRestoreFailure>> RKServiceCache::restoreFailuresForDataClass_assetType_range(
    const std::optional<std::string>& dataclass, const std::optional<std::string>& assetType, int64_t location, int64_t length) {
    std::vector<Ref<RKRestoreFailure>> failures;
    eachRow("select * from RestoreFailures where 1" + failureFilters(dataclass, assetType) +
                " order by dataclass, identifier limit ? offset ?",
            [&](RKSCacheStmt* s) {
                // The page parameters follow the filters: with both filters the length is bound at
                // 3 and the location at 4, with none at 1 and 2.
                int index = bindFailureFilters(s, dataclass, assetType);
                s->bindInteger_atIndex(length, index++);
                s->bindInteger_atIndex(location, index);
            },
            [&](RKSCacheStmt* s) {
                // A row stored without an archived error gives a failure whose error is null.
                std::optional<OBData> archive = s->blobColumn(5);
                failures.push_back(RKRestoreFailure::failureWithIdentifier_dataclass_assetType_displayName_icon_error(
                    s->textColumn(0), s->textColumn(1), s->textColumn(2), s->textColumn(3), s->blobColumn(4),
                    archive ? RKRestoreFailure::errorWithArchive(*archive) : nullptr));
            });
    return failures;
}

// Only rows stored with exactly this modification time match. An empty set therefore means either
// that nothing was stored for the bundle or that what was stored belongs to another modification
// time.
std::set<std::string> RKServiceCache::relativePathsOfPlaceholderResourcesWithBundleID_lastModified(const std::string& bundleID,
                                                                                                    int64_t lastModified) {
    std::vector<std::string> paths;
    // This begins a transaction of its own, and SQLite does not nest them, so neither placeholder
    // method may be called while one is open.
    inOwnTransaction([&] {
        paths = textColumnRows("select relativePath from PlaceholderResources where bundleID = ? and lastModified = ?",
                               [&](RKSCacheStmt* s) {
                                   s->bindText_atIndex(bundleID, 1);
                                   s->bindInt64_atIndex(lastModified, 2);
                               });
    });
    return std::set<std::string>(paths.begin(), paths.end());
}

// Replaces the bundle's whole list, whatever modification time the old rows carry. An empty set of
// paths just clears it.
void RKServiceCache::setPlaceholderResourceRelativePaths_lastModfied_forBundleID(const std::set<std::string>& paths,
                                                                                 int64_t lastModified, const std::string& bundleID) {
    inOwnTransaction([&] {
        // The delete and the inserts share one transaction, so a failure halfway brings the old
        // list back instead of leaving part of the new one.
        update("delete from PlaceholderResources where bundleID = ?", [&](RKSCacheStmt* s) { s->bindText_atIndex(bundleID, 1); });
        for (const std::string& path : paths)
            update("insert or replace into PlaceholderResources values (?, ?, ?)", [&](RKSCacheStmt* s) {
                s->bindText_atIndex(bundleID, 1);
                s->bindText_atIndex(path, 2);
                s->bindInt64_atIndex(lastModified, 3);
            });
    });
}
