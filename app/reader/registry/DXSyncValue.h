#pragma once
// A value and the sync version it was written at.

#include "platform/core/OBValue.h"

#include <mutex>
#include <string>

class DXSyncValue : public OBObject {
public:
    static Ref<DXSyncValue> make() { return adopt(new DXSyncValue()); }

    OBValue value() const;
    void setValue(OBValue value);
    std::string syncVersion() const;
    void setSyncVersion(std::string syncVersion);

    static void obRegister(OBRegistry&);

private:
    DXSyncValue() = default;

    mutable std::mutex _lock;
    OBValue _value;
    std::string _syncVersion;
};
