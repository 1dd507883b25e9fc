#pragma once
// What the shell tells the desktop-sync source when the system-wide
// "books sync began" and "books sync finished" notices arrive.

class FLSyncferryController {
public:
    virtual ~FLSyncferryController() = default;
    virtual void syncferryStarted() = 0;
    virtual void syncferryEnded() = 0;
};
