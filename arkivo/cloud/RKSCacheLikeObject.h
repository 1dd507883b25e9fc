#pragma once
// What a cache statement needs of its owner: raising an SQLite failure with the
// database's details, and the SQL profile.

#include <string>

class RKSCacheLikeObject {
public:
    virtual ~RKSCacheLikeObject() = default;
    // Raises an error whose text is the message with the database's error details; never returns.
    [[noreturn]] virtual void _raise(const std::string& message) = 0;
    // One use of the SQL text and its time, while the SQL log is enabled.
    virtual void _profile_time(const std::string& SQL, double seconds) = 0;
};
