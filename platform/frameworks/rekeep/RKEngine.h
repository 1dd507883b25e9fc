#pragma once
// The engine of a backup or restore run, as the parts below the engines ask it:
// which kind it is, and whether it is on its last try (when files are sent as
// they are). The drive and service engines answer for themselves.

#include "platform/core/OBObject.h"

class OBRegistry;

class RKEngine : public OBObject {
public:
    virtual bool isDriveEngine() const { return false; }
    virtual bool isServiceEngine() const { return false; }
    // True on the drive engine's final retry.
    virtual bool shouldCommitIfPossible() const { return false; }

    static void obRegister(OBRegistry&);

protected:
    RKEngine() = default;
};
