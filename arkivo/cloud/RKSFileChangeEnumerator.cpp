#include "RKSFileChangeEnumerator.h"

#include "arkivo/cloud/RKSCacheStmt.h"
#include "arkivo/cloud/RKServiceCache.h"
#include "platform/core/OBException.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(RKSFileChangeEnumerator);

Ref<RKSFileChangeEnumerator> RKSFileChangeEnumerator::enumeratorWithCache(RKServiceCache* cache) {
    Ref<RKSFileChangeEnumerator> enumerator = adopt(new RKSFileChangeEnumerator());
    enumerator->_stmt = cache->_prepare("select *,rowid from FileChanges where rowid > ? order by rowid");
    return enumerator;
}

Ref<RKServiceFileChange> RKSFileChangeEnumerator::_fileChangeFromStmt(RKSCacheStmt* stmt) {
    Ref<RKServiceFileChange> change = RKServiceFileChange::fileChange();
    Ref<RKFileID> fileID = RKFileID::fileIDWithString(stmt->textColumn(0).value_or(""));
    if (!fileID) throw OBException(OBInternalInconsistencyException, "Failed to convert file change ID");
    change->setFileID(fileID);
    change->setType(stmt->intColumn(1));
    change->setDomainName(stmt->textColumn(2));
    change->setRelativePath(stmt->textColumn(3));
    if (std::optional<OBData> duplicate = stmt->blobColumn(4)) {
        Ref<RKSFileReference> reference = RKSFileReference::make();
        reference->setFileID(std::move(duplicate));
        reference->setSnapshotID(uint32_t(stmt->intColumn(5)));
        change->setDuplicateFileReference(reference);
    }
    change->setSize(stmt->int64Column(6));
    change->setResult(stmt->intColumn(7));
    return change;
}

void RKSFileChangeEnumerator::_fetch() {
    _objects.clear();
    _next = 0;
    if (_done) return;
    _stmt->bindInt64_atIndex(_lastRowID, 1);
    while (_objects.size() < kBatchSize && _stmt->step()) {
        _objects.push_back(_fileChangeFromStmt(_stmt.get()));
        _lastRowID = _stmt->int64Column(8);
    }
    _done = _objects.size() < kBatchSize;
    _stmt->reset();
}

Ref<RKServiceFileChange> RKSFileChangeEnumerator::nextObject() {
    if (_next >= _objects.size()) _fetch();
    if (_objects.empty()) return nullptr;
    return _objects[_next++];
}

std::span<const Ref<RKServiceFileChange>> RKSFileChangeEnumerator::nextBatch() {
    if (_next >= _objects.size()) _fetch();
    std::span<const Ref<RKServiceFileChange>> held(_objects.data() + _next, _objects.size() - _next);
    _next = _objects.size();
    return held;
}

void RKSFileChangeEnumerator::obRegister(OBRegistry& r) {
    r.def<RKSFileChangeEnumerator, OBObject>("RKSFileChangeEnumerator");
}
