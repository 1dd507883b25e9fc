#pragma once
// The return codes of every Coffrel call: 0 for success, a negative code for
// a failure. Callers map them to their own errors.

inline constexpr int kCFRSuccess = 0;
inline constexpr int kCFRErrorGeneral = -1;       // a bad argument or an unexpected failure
inline constexpr int kCFRErrorDeviceLocked = -2;  // the class's contents are out of reach while locked
inline constexpr int kCFRErrorBadSecret = -3;     // the secret (or key bag) does not open the keys
inline constexpr int kCFRErrorExists = -4;
inline constexpr int kCFRErrorMalformed = -5;     // serialised key bag or wrapped key not understood
inline constexpr int kCFRErrorErrno = -6;         // a system call failed; errno tells why
inline constexpr int kCFRErrorNotUnlocked = -7;   // the key bag was opened but never unlocked
inline constexpr int kCFRErrorNotFound = -8;
