/*
 * Collects a reply's actions once, when the response is made, into one list with the single action
 * ahead of the listed ones; lookups by type then filter that list. A reply that is no dictionary
 * gives an empty response, not null.
 */
#include "platform/frameworks/tradewell/VSDictionaryResponse.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VSDictionaryResponse);

Ref<VSDictionaryResponse> VSDictionaryResponse::initWithDictionary(const OBValue& reply) {
    Ref<VSDictionaryResponse> response = adopt(new VSDictionaryResponse());
    if (!reply.isDictionary()) return response;
    response->_reply = reply.dictionary();
    auto take = [&](const OBValue& action) {
        // This check lets actionsWithActionType() read "type" as a string without testing it
        // again.
        if (action.isDictionary() && action["type"].isString()) response->_actions.push_back(action);
    };
    take(reply["action"]);
    if (reply["actions"].isArray())
        for (const OBValue& action : reply["actions"].array()) take(action);
    return response;
}

OBArray VSDictionaryResponse::actionsWithActionType(std::string_view type) const {
    OBArray found;
    for (const OBValue& action : _actions)
        if (action["type"].string() == type) found.push_back(action);
    return found;
}

void VSDictionaryResponse::obRegister(OBRegistry& r) { r.def<VSDictionaryResponse, OBObject>("VSDictionaryResponse"); }
