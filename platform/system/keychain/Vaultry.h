#pragma once
// The keychain's calls on attribute dictionaries. Each answers a status
// (VaultryConstants.h); results come back through `result` when the caller
// asks for data, attributes or references.

#include "platform/core/OBValue.h"
#include "platform/system/keychain/VaultryConstants.h"

class OBError;

// Every item the query names (class, attributes), as many as its limit asks: -25300 when none,
// -25308 when one that matches is closed by the lock state.
int VaultryCopyMatching(const OBDictionary& query, OBValue* result);
// -25299 when an item of the same identity exists.
int VaultryAdd(const OBDictionary& attributes, OBValue* result);
// Every matching item gets the attributes and value of `changes`.
int VaultryUpdate(const OBDictionary& query, const OBDictionary& changes);
// Removes every matching item.
int VaultryDelete(const OBDictionary& query);

// Writes the keychain's backup to an open file: every item but the "this device only" ones and the
// token's keys, sealed under the key-bag data and the password data (either may be absent; without
// a password, under this device's key, so only this device imports it).
bool VaultryBackupWriteToFile(int fd, const OBData* keybag, const OBData* password, Ref<OBError>* outError);
// Replaces every such item by those of a backup read from an open file, in one transaction. A cut or
// altered file, an unknown version, a wrong password or key bag fail and change nothing.
bool VaultryBackupRestoreFromFile(int fd, const OBData* keybag, const OBData* password, Ref<OBError>* outError);

// An error of VaultryErrorDomain whose code is the status.
Ref<OBError> VaultryErrorWithStatus(int status);
