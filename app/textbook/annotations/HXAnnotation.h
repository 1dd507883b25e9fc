#pragma once
// One highlight or note of a textbook, in the least form the text needs: the
// storage it lies in (its storage UID, "<content node GUID>-<storage ID>"), the
// range in that storage and the style (1 to 5 colours, 6 underline).

#include "platform/core/OBObject.h"
#include "platform/core/OBRange.h"

#include <string>

class OBRegistry;

class HXAnnotation : public OBObject {
public:
    static Ref<HXAnnotation> makeWithStorageUID_range_style(std::string storageUID, OBRange range, int64_t style);

    const std::string& annotationUuid() const noexcept { return _uuid; }
    const std::string& plStorageUUID() const noexcept { return _storageUID; }
    OBRange annotationStorageRange() const noexcept { return _range; }
    int64_t annotationStyle() const noexcept { return _style; }

    static void obRegister(OBRegistry&);

private:
    HXAnnotation() = default;
    std::string _uuid;
    std::string _storageUID;
    OBRange _range{0, 0};
    int64_t _style = 0;
};
