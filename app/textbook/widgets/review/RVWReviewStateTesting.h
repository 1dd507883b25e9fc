#pragma once
// Test support: answer states through the keyed archiver, as the store keeps
// them, and archives that claim a state's class but hold what a damaged or
// edited store file might.

#include "app/textbook/widgets/review/HXWReviewTypes.h"
#include "app/textbook/widgets/review/RVWReviewAnswerState.h"

#include "platform/core/OBCoder.h"
#include "platform/core/OBError.h"
#include "platform/core/OBKeyedArchiver.h"
#include "platform/core/OBKeyedUnarchiver.h"
#include "platform/core/OBRegistry.h"

#include <string>
#include <vector>

namespace hxwreviewtest {

// Writes one value under one key. Registered as the state's name with its first letter changed, so an
// archive of it becomes one claiming the state's class when that letter is changed back.
template <int Kind>
class TStoredState : public OBObject, public OBSecureCoding {
public:
    std::string key;
    OBValue value;
    void encodeWithCoder(OBCoder* coder) override { coder->encodeObject_forKey(value, key); }
    bool initWithCoder(OBCoder*) override { return true; }
    static void registerAs(const std::string& name) {
        static const bool once = [&] {
            OBRegistry::shared()
                .def<TStoredState, OBObject>(name)
                .adopts("OBSecureCoding")
                .exposed("encodeWithCoder:", &TStoredState::encodeWithCoder)
                .exposed("initWithCoder:", &TStoredState::initWithCoder)
                .classMethod("supportsSecureCoding", &TStoredState::supportsSecureCoding);
            return true;
        }();
        (void)once;
    }
};

// An archive claiming a state of the class ("RVWReviewMultiChoiceAnswerState" or "RVWReviewMatchingAnswerState")
// that holds the value under the key.
inline OBData forgedStateArchive(const std::string& className, const std::string& key, const OBValue& value) {
    const std::string stand = "T" + className.substr(1);
    auto archiveWith = [&](auto state) {
        using S = typename decltype(state)::element_type;
        S::registerAs(stand);
        state->key = key;
        state->value = value;
        return OBKeyedArchiver::archivedDataWithRootObject(OBValue(state));
    };
    const OBData archive = className == "RVWReviewMatchingAnswerState" ? archiveWith(adopt(new TStoredState<1>()))
                                                                       : archiveWith(adopt(new TStoredState<0>()));
    std::string bytes(reinterpret_cast<const char*>(archive.bytes()), archive.length());
    for (size_t at = bytes.find(stand); at != std::string::npos; at = bytes.find(stand, at + 1)) bytes[at] = className[0];
    return OBData::fromString(bytes);
}

inline OBData archiveOf(RVWReviewAnswerState* state) { return OBKeyedArchiver::archivedDataWithRootObject(OBValue(state)); }

template <class T>
Ref<T> unarchived(const OBData& data) {
    Ref<OBError> error;
    return OBKeyedUnarchiver::unarchivedObjectOfClass_fromData_error<T>(data, &error);
}

}  // namespace hxwreviewtest
