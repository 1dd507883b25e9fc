#pragma once
// What a restore file handle asks of the engine that restores through it. The
// drive restore engine answers it.

class RKFile;

class RKRestoreFileHandleEngine {
public:
    virtual ~RKRestoreFileHandleEngine() = default;
    virtual bool shouldVerifyDigests() const = 0;
    // Records a restored file whose contents differ from its stored digest, or that has none.
    virtual void digestDidNotMatchForFile(RKFile* file) = 0;
};
