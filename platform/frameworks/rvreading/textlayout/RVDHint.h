#pragma once
// A child hint: where a split attachment's layout stopped on a target. Our
// attachments are never split, so the layout writes none; a hint read back is
// kept and handed on as it came.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

class OBRegistry;

class RVDHint : public OBObject {
public:
    static Ref<RVDHint> make() { return adopt(new RVDHint()); }
    // Codable as a dictionary of whatever it was given.
    static Ref<RVDHint> makeWithDictionary(const OBDictionary& dictionary);
    const OBDictionary& dictionaryRepresentation() const noexcept { return _values; }
    static void obRegister(OBRegistry&);

private:
    RVDHint() = default;
    OBDictionary _values;
};
