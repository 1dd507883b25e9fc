#pragma once
// Hands store failures to the client programs that handle them. A client with
// the private entitlement connects (99) with an endpoint and the failure types
// it takes (no two clients share a type); a failure of one of its types
// becomes a session sent to it (1012), and its answer (100) or the close of
// the connection it registered on resumes the request that waits (the close is
// handled after every answer sent before it; a closed output only stops new
// sessions). Completions run on their own queue, never on
// the manager's.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "vendord/frame/ErrorHandlerClient.h"
#include "vendord/frame/ErrorHandlerResponse.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class OBDispatchQueue;
class OBNotification;
class OBRegistry;
class VSWyreChannel;
class VSWyreMessage;
class VSWyreServer;

inline constexpr std::string_view ErrorHandlerManagerAssertion = "com.orivane.vendord.ErrorHandlerManager";
inline constexpr int64_t ErrorHandlerSessionMessage = 1012;
// Bounds on what a client may register.
inline constexpr size_t ErrorHandlerMaximumFailureTypes = 256;
inline constexpr size_t ErrorHandlerMaximumFailureTypeLength = 255;

class ErrorHandlerManager : public OBObject {
public:
    using CompletionBlock = std::function<void(ErrorHandlerResponse* response)>;

    static ErrorHandlerManager* errorHandlerManager();
    ~ErrorHandlerManager() override;

    static void observeWyreServer(VSWyreServer* server);
    static void connectHandlerWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);  // 99
    static void resolveSessionWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);  // 100
    // The server's word that a client's connection closed.
    static void inputConnectionDidClose(VSWyreChannel* connection);

    // The block gets exactly one response, on the completion queue.
    void openSession_withCompletionBlock(ErrorHandlerSession* session, CompletionBlock block);

    // A failure type as the manager compares it: a string, or an integer as its decimal text.
    static std::optional<std::string> failureTypeKey(const OBValue& value);

    // On the manager's queue, under the keep-alive assertion.
    void _handleMessageUsingBlock(std::function<void(ErrorHandlerManager&)> block);
    // After the client's rights and words were read; none when it was registered (or already was).
    Ref<OBError> _connectClient_entitled_endpoint_failureTypes(const Ref<ErrorHandlerClient>& client, bool entitled,
                                                               const OBValue& endpoint, const OBValue& failureTypes);
    void _resolveSessionFromConnection_identifier_type_URL(const VSWyreChannel* connection, int64_t identifier,
                                                           int64_t type, const OBValue& wyreURL);
    void _clientDisconnectNotification(OBNotification* notification);

    size_t clientCountForTesting();

    static void obRegister(OBRegistry&);

private:
    ErrorHandlerManager();
    Ref<ErrorHandlerClient> clientForConnection(const VSWyreChannel* connection) const;
    Ref<ErrorHandlerClient> clientForFailureType(const std::string& type) const;
    CompletionBlock takeCompletionBlock(int64_t identifier);
    // Its sessions get no handling, and it is forgotten.
    void _endClient(const Ref<ErrorHandlerClient>& client);
    void complete(CompletionBlock block, Ref<ErrorHandlerResponse> response);

    Ref<OBDispatchQueue> _dispatchQueue;
    Ref<OBDispatchQueue> _completionQueue;
    std::vector<Ref<ErrorHandlerClient>> _clients;
    std::map<int64_t, CompletionBlock> _completionBlocks;
    Ref<OBObject> _disconnectObservation;
};
