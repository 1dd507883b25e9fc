#pragma once
// Reads an external manifest's body as a property list, taking it as it
// arrives and giving up past kMaximumBytes, so a server cannot make the daemon
// hold more than that of one manifest.

#include "platform/frameworks/storefw/VIURLOperationDataProvider.h"

class OBRegistry;

class ManifestPropertyListDataProvider : public VIURLOperationDataProvider {
public:
    static constexpr size_t kMaximumBytes = 4u << 20;
    static Ref<ManifestPropertyListDataProvider> make() { return adopt(new ManifestPropertyListDataProvider()); }

    bool streamsBody() const override { return true; }
    bool beginStream(Ref<OBError>* outError) override;
    bool appendStreamData(const OBData& data, Ref<OBError>* outError) override;
    void abandonStream() override { _body = OBData(); }

    static void obRegister(OBRegistry&);

protected:
    ManifestPropertyListDataProvider() = default;
    OBValue finishStreamOutput(Ref<OBError>* outError) override;

private:
    OBData _body;
};
