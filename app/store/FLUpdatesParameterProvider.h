#pragma once
// Where the purchase action gets a book update's buy parameters: one request on
// a store queue of its own. The completion runs where the request ends, with
// the parameters (empty when the store has none for the book) or the error.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"

#include <functional>
#include <string>

class OBRegistry;

using FLUpdateParametersCompletion = std::function<void(const std::string& parameters, OBError* error)>;

class FLUpdatesParameterProvider : public OBObject {
public:
    static void fetchUpdateParametersForDavuId_version_completion(std::string davuId, std::string version,
                                                                  FLUpdateParametersCompletion completion);
    static void obRegister(OBRegistry&);
};
