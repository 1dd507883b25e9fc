#pragma once
// The error class's "TolanoExtras".

class OBError;

// "logRecursively": walks the detailed errors a store error carries (its
// OBDetailedErrorsKey list), each member in turn. The walk itself writes
// nothing; the caller has logged the error already.
void logRecursively(const OBError* error);
