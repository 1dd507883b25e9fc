#pragma once
// The changes to save to the contacts store in one go.

#include "platform/core/OBObject.h"
#include "platform/system/PSContact.h"

#include <vector>

class OBRegistry;

class PSSaveRequest : public OBObject {
public:
    static Ref<PSSaveRequest> make() { return adopt(new PSSaveRequest); }
    void updateContact(PSContact* contact) {
        if (contact) _updated.push_back(Ref<PSContact>(contact));
    }
    const std::vector<Ref<PSContact>>& updatedContacts() const { return _updated; }

    static void obRegister(OBRegistry&);

private:
    PSSaveRequest() = default;
    std::vector<Ref<PSContact>> _updated;
};
