/*
 * Joins a byte buffer and its file name to a persistent object living in a context. Both are given
 * at creation and have no setters, so other content means a new object.
 */
#pragma once
// A run of bytes the document keeps (an image, a movie), with its file name.

#include "platform/core/OBData.h"
#include "platform/frameworks/rvreading/persistence/RVPCopying.h"
#include "platform/frameworks/rvreading/persistence/RVPObject.h"

#include <string>

class RVPData : public RVPObject, public RVPCopying {
public:
    // "initWithData:filename:context:"
    static Ref<RVPData> makeWithData_filename_context(OBData data, std::string filename, RVPObjectContext* context) {
        return adopt(new RVPData(std::move(data), std::move(filename), context));
    }
    const std::string& filename() const noexcept { return _filename; }
    // Refers to the object's own buffer, so it must not outlive the object.
    const OBData& data() const noexcept { return _data; }
    uint64_t length() const noexcept { return _data.length(); }

    // The original stays in its own context, and the result comes back as a plain OBObject to be
    // cast.
    Ref<OBObject> copyWithContext(RVPObjectContext* context) const override;
    bool isEqual(const OBObject* other) const override;
    static void obRegister(OBRegistry&);

private:
    RVPData(OBData data, std::string filename, RVPObjectContext* context)
        : RVPObject(context), _data(std::move(data)), _filename(std::move(filename)) {}
    OBData _data;
    std::string _filename;
};
