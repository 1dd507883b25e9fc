/*
 * Declares a data source whose length, bytes and resident pointer all come from one buffer it
 * owns, so bytes has no error to report.
 */
#pragma once
// Bytes already in memory. The data is moved in, never copied.

#include "platform/frameworks/rvutility/zip/SFUDataRepresentation.h"

class SFUMemoryDataRepresentation : public SFUDataRepresentation {
public:
    // "initWithDataNoCopy:"
    static Ref<SFUMemoryDataRepresentation> makeWithDataNoCopy(OBData data) {
        return adopt(new SFUMemoryDataRepresentation(std::move(data)));
    }
    const OBData& data() const noexcept { return _data; }

    uint64_t dataLength() const override { return _data.length(); }
    std::optional<OBData> bytes(Ref<OBError>* = nullptr) const override { return _data; }
    // Points into this object, so the pointer must not outlive it; bytes gives the caller an
    // OBData object of its own instead.
    const OBData* residentBytes() const override { return &_data; }

    static void obRegister(OBRegistry&);

private:
    explicit SFUMemoryDataRepresentation(OBData data) : _data(std::move(data)) {}
    OBData _data;
};
