#pragma once
// Reads the protocol actions of a store reply: its "action" (one action
// dictionary) and its "actions" (a list of them), each naming its "type".
// Elements that are no dictionary or name no type are skipped.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string_view>
#include <vector>

class OBRegistry;

inline constexpr std::string_view VSResponseActionTypeCheckDownloadQueues = "CheckDownloadQueues";

class VSDictionaryResponse : public OBObject {
public:
    static Ref<VSDictionaryResponse> initWithDictionary(const OBValue& reply);

    const OBDictionary& responseDictionary() const noexcept { return _reply; }
    // The action dictionaries of that type, in reply order.
    OBArray actionsWithActionType(std::string_view type) const;

    static void obRegister(OBRegistry&);

private:
    VSDictionaryResponse() = default;
    OBDictionary _reply;
    OBArray _actions;
};
