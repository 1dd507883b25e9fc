#pragma once
// Turns the body of a store answer into the operation's output. The base keeps
// the bytes as they came; the property-list and JSON providers decode them. A
// decoded dictionary holding a server dialog under kVIDialogKey gives that
// dialog too, for the caller to present.

#include "platform/core/OBData.h"
#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/storefw/VIDialog.h"

#include <string_view>

class OBRegistry;

inline constexpr std::string_view kVIDialogKey = "dialog";

class VIURLOperationDataProvider : public OBObject {
public:
    static Ref<VIURLOperationDataProvider> make() { return adopt(new VIURLOperationDataProvider()); }

    // False, with the error, for a body that does not decode.
    bool parseData_error(const OBData& data, Ref<OBError>* outError);

    // A provider that takes the body as it arrives (into a file, say) rather than whole answers
    // true; the operation then calls beginStream, appendStreamData for each piece in order, and
    // finishStream (which sets the output), or abandonStream when the load fails on the way.
    virtual bool streamsBody() const { return false; }
    virtual bool beginStream(Ref<OBError>*) { return true; }
    virtual bool appendStreamData(const OBData&, Ref<OBError>*) { return true; }
    bool finishStream(Ref<OBError>* outError);
    virtual void abandonStream() {}
    const OBValue& output() const noexcept { return _output; }
    VIDialog* dialog() const noexcept { return _dialog.get(); }

    static void obRegister(OBRegistry&);

protected:
    VIURLOperationDataProvider() = default;
    virtual OBValue decode(const OBData& data, Ref<OBError>* outError);
    // The output of a streamed body; none, with the error, when it is unusable.
    virtual OBValue finishStreamOutput(Ref<OBError>*) { return {}; }

private:
    void takeOutput(OBValue output);
    OBValue _output;
    Ref<VIDialog> _dialog;
};
