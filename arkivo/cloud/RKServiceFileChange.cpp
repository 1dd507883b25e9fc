#include "RKServiceFileChange.h"

#include "arkivo/files/RKFile.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/frameworks/rekeep/RKDomain.h"

#include <array>

OB_REGISTERS(RKServiceFileChange);

namespace {

std::string quoted(const std::optional<std::string>& text) { return text ? "\"" + *text + "\"" : "(null)"; }

}  // namespace

Ref<RKServiceFileChange> RKServiceFileChange::fileChange() { return adopt(new RKServiceFileChange()); }

Ref<RKServiceFileChange> RKServiceFileChange::fileChangeWithFile_type(const RKFile* file, int32_t type) {
    Ref<RKServiceFileChange> change = fileChange();
    change->_fileID = file->fileID();
    if (Ref<RKDomain> domain = file->domain()) change->_domainName = domain->name();
    change->_relativePath = file->relativePath();
    change->_size = file->size();
    change->_type = type;
    return change;
}

std::optional<std::string> RKServiceFileChange::stringForType(int32_t type) {
    static const std::array<const char*, 4> names = {"Unmodified", "Added", "Modified", "Deleted"};
    if (type < 0 || type >= int32_t(names.size())) return std::nullopt;
    return names[size_t(type)];
}

bool RKServiceFileChange::isEqualToFileChange(const RKServiceFileChange* other) const {
    if (!other || !_fileID || !_fileID->isEqualToFileID(other->_fileID.get()) || _type != other->_type) return false;
    if (!_domainName || !other->_domainName || *_domainName != *other->_domainName) return false;
    if (!_relativePath || !other->_relativePath || *_relativePath != *other->_relativePath) return false;
    if (!_duplicateFileReference || !_duplicateFileReference->isEqual(other->_duplicateFileReference.get())) return false;
    return _size == other->_size && _result == other->_result;
}

bool RKServiceFileChange::isEqual(const OBObject* object) const {
    auto other = dynamic_cast<const RKServiceFileChange*>(object);
    return other && other->isEqualToFileChange(this);
}

size_t RKServiceFileChange::hash() const {
    return (_fileID ? std::hash<std::string>{}(_fileID->string()) : 0) ^ size_t(_type);
}

std::string RKServiceFileChange::description() const {
    return obStringWithFormat(
        "<%@: fileID=%@, type=%d, domain=%@, relativePath=%@, duplicateFileReference=%@, size=%llu, result=%d>",
        "RKServiceFileChange", _fileID ? "\"" + _fileID->string() + "\"" : std::string("(null)"), _type,
        quoted(_domainName), quoted(_relativePath),
        _duplicateFileReference ? _duplicateFileReference->description() : std::string("(null)"),
        (unsigned long long)_size, _result);
}

void RKServiceFileChange::obRegister(OBRegistry& r) { r.def<RKServiceFileChange, OBObject>("RKServiceFileChange"); }
