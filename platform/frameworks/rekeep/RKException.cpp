/*
 * Fills the exception from its error: the reason is the error's one-line description.
 */
#include "platform/frameworks/rekeep/RKException.h"

#include "platform/frameworks/rekeep/RKError.h"

// The base class is initialised first, so the description is read before the error is moved away.
RKException::RKException(Ref<OBError> error)
    : OBException(RKExceptionName, RKError::descriptionForError(error.get())), _error(std::move(error)) {}

void RKException::raise(Ref<OBError> error) { throw RKException(std::move(error)); }
