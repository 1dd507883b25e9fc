#pragma once
// The services the request queues reach that later subsystems build: the
// store operations of purchases, accounts, application installs, uploads and
// push (as `FrameServiceOperation` stand-ins), the store-services request
// objects a client sends, the account stores' active account, the application
// workspace and the direct-upload controller. Each call is recorded by the
// system's receiver and selector (tests read the record) and answers what the
// handlers need to answer their client; the issues that build a service
// replace its method (subclass and `setShared`) or its use in the handler.

#include "vendord/frame/ServiceCallRecord.h"

#include <string>
#include <string_view>

class FrameServiceOperation;
class OBError;
class OBRegistry;
class WyreClient;

class FrameServiceSeams : public ServiceCallRecord {
public:
    static FrameServiceSeams* shared();
    static void setShared(Ref<FrameServiceSeams> seams);
    static Ref<FrameServiceSeams> make() { return adopt(new FrameServiceSeams()); }

    // The stand-in operations record their settings here too.
    using ServiceCallRecord::record;

    // A store operation made with its initialiser ("initWithRedeemCodes:").
    virtual Ref<FrameServiceOperation> makeOperation(std::string className, std::string_view initializer,
                                                     OBArray arguments);
    // What a stand-in ends with when it runs (recorded as its "main"): results by property name,
    // "error" its error. Here: the error that its service is not part of this build.
    virtual OBDictionary outcomeOfOperation(FrameServiceOperation* operation);
    // A store-services request object from its wire encoding ("initWithWyreEncoding:"): until the
    // request classes are built, the encoding is the request's properties as a dictionary; any
    // other value does not decode (none).
    virtual OBValue decodeRequest(std::string_view className, const OBValue& encoding);
    // The unique identifier of the active account of an account store ("VSAccountStore",
    // "DaemonAccountStore"): the daemon's default account store's active account, none without one.
    virtual OBValue activeAccountIdentifier(std::string_view store);
    // `-[ApplicationWorkspace isInstalledApp:]` and its siblings: the workspace's answer when it is part of
    // the program (reached by name), else false.
    virtual bool workspaceAnswer(std::string_view selector, const std::string& bundleIdentifier);
    // `-[DirectUploadController addMediaSocialPostWithDescription:client:]` (reached by name when the
    // uploads are part of the program): the error when the post is refused.
    virtual Ref<OBError> directUploadAddMediaSocialPost(const OBValue& description, WyreClient* client);

    static void obRegister(OBRegistry&);

protected:
    FrameServiceSeams() = default;
};
