#pragma once
// Data-protection classes of files: the class a file's contents are kept under
// (1 readable only while unlocked, 2 the same, 3 after first unlock, 4 always).
// The class lives in the user extended attribute "user.com.orivane.protection-class";
// on a file system without user attributes it lives in a small record under the
// device root, keyed by the file's device, inode and birth time.
//
// The calls answer like the system calls they stand for: -1 with errno set on
// failure. Setting class 1 or 2 while the device is locked fails with EPERM.

#include <string_view>
#include <sys/types.h>

inline constexpr std::string_view PSDataProtectionAttributeName = "user.com.orivane.protection-class";

class PSDataProtection {
public:
    // The class of an open file; 0 when none was ever set.
    static int getClass(int fd);
    // Gives the open file a class; 0 removes it.
    static int setClass(int fd, int protectionClass);
    // open(2) that gives the file the class when the open succeeds and the class is not 0;
    // when the class cannot be set, the file is closed again and the call fails.
    static int openProtected(const char* path, int flags, int protectionClass, mode_t mode);

    // Tests: behave as on a file system without user extended attributes.
    static void setUsesRecordsOnlyForTesting(bool recordsOnly);
};
