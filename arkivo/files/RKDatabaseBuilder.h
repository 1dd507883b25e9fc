#pragma once
// Writes a new legacy record file record by record, filling an index of the
// records' offsets and counting files and bytes as it goes.

#include "platform/core/OBObject.h"

#include <cstdint>

class OBRegistry;
class RKDatabaseIndex;
class RKEncoder;
class RKFile;
class RKTallyfold;

class RKDatabaseBuilder : public OBObject {
public:
    // Writes the header ("rkdb", version 5.0) at once.
    static Ref<RKDatabaseBuilder> databaseBuilderWithEncoder(Ref<RKEncoder> encoder);
    ~RKDatabaseBuilder() override;

    // Appends the record and flushes it to the file before answering.
    void addFile_flags(RKFile* file, uint64_t flags);
    // An index entry without a record (offset -1).
    void addPlaceholderForFile_flags(RKFile* file, uint64_t flags);
    void close();

    RKEncoder* encoder() const noexcept { return _encoder.get(); }
    RKDatabaseIndex* index() const noexcept { return _index.get(); }
    RKTallyfold* tallyfold() const noexcept { return _tallyfold.get(); }

    static void obRegister(OBRegistry&);

private:
    explicit RKDatabaseBuilder(Ref<RKEncoder> encoder);
    Ref<RKEncoder> _encoder;
    Ref<RKDatabaseIndex> _index;
    Ref<RKTallyfold> _tallyfold;
    uint64_t _offsetBase = 0;
};
