/*
 * Runs one backup session on the device. The chosen check-in yields connection details, a device
 * link is made from them, and the link's callbacks do the work while the run loop turns. A message
 * is matched by name to a handler, which runs an engine, a tool or a system service and answers
 * over the same connection. The first error is kept, stops the loop and becomes the result of run.
 * Calls must come as open, run, close; a disconnect by the host ends the process from inside its
 * callback.
 */
#include "arkivo/device/RKDeviceManager.h"

#include "arkivo/drive/RKDeviceLinkDrive.h"
#include "arkivo/engine/RKDeviceTools.h"
#include "arkivo/engine/RKDriveBackupEngine.h"
#include "arkivo/engine/RKDriveEncryptionManager.h"
#include "arkivo/engine/RKDriveRestoreEngine.h"
#include "arkivo/engine/RKDriveSettingsContext.h"
#include "arkivo/engine/RKProgress.h"
#include "arkivo/plugins/list/RKAllPlugins.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchGroup.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/frameworks/rekeep/RKDebugContext.h"
#include "platform/frameworks/rekeep/RKDefaults.h"
#include "platform/frameworks/rekeep/RKDevicePaths.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/frameworks/rekeep/RKExit.h"
#include "platform/frameworks/rekeep/RKLog.h"
#include "platform/system/PSAccount.h"
#include "platform/system/PSAccountStore.h"
#include "platform/system/PSDeviceEraseService.h"
#include "platform/system/PSManagedSettings.h"

#include <sys/stat.h>

namespace {

constexpr const char* kFile = "RKDeviceManager";
// A path on the device, looked up below the device root. Only its existence counts; its content is
// not read.
constexpr const char* kRefuseCloudBackupsMarker = "/var/tmp/MDMRefuseToEnableCloudBackups";
// How long an ending session waits for an account save it started.
constexpr double kSaveGrace = 10;

// The context is the manager that was passed as "this" when the connection was created. The cast
// is unchecked and holds no reference, so the manager must outlive the connection.
RKDeviceManager* managerOf(TXDeviceLinkConnectionRef c) {
    return static_cast<RKDeviceManager*>(TXGetDeviceLinkConnectionContext(c));
}

// The entries are matched by position: failed accept, disconnect, message. The lambdas capture
// nothing and find their manager through the connection.
const TXDeviceLinkCallbacks kCallbacks = {
    [](TXDeviceLinkConnectionRef c, const std::string& text) { managerOf(c)->_acceptFailedCallback(text); },
    [](TXDeviceLinkConnectionRef c, const std::string* reason) { managerOf(c)->_disconnectCallback(reason); },
    [](TXDeviceLinkConnectionRef c, const OBDictionary& message) { managerOf(c)->_processMessageCallback(message); },
};

Ref<OBError> rkError(int64_t code, std::string text) { return RKError::errorWithCode(code, std::move(text)); }

// For log and error texts, where a field the host did not send shows as "(null)".
std::string textOrNull(const OBValue& value) { return value.isNull() ? std::string("(null)") : value.description(); }

// A value of another type counts as absent: a number sent as TargetIdentifier is treated like no
// identifier at all.
std::optional<std::string> stringIn(const OBValue& value) {
    if (value.isString()) return value.string();
    return std::nullopt;
}

// Any failure of stat counts as "not there", also a link whose target is missing.
bool fileExists(const char* devicePath) {
    struct stat st;
    return ::stat(OBDeviceRoot::hostPath(devicePath).c_str(), &st) == 0;
}

}  // namespace

RKDeviceManager::RKDeviceManager(int32_t method) : _checkinMethod(method), _pendingSaves(OBDispatchGroup::make()) {}

// The method is not checked here; a value out of range surfaces as an error from open. adopt takes
// over the reference that comes with new.
Ref<RKDeviceManager> RKDeviceManager::deviceManagerWithCheckinMethod(int32_t method) {
    return adopt(new RKDeviceManager(method));
}

// --- Open, run, close ----------------------------------------------------------------

Ref<OBError> RKDeviceManager::open() {
    // The check-in fills this dictionary and the accept reads it. It is the only thing passed
    // between the two steps.
    OBDictionary info;
    if (Ref<OBError> error = _checkinWithConnectionInfo(&info)) return error;
    return _acceptConnectionWithInfo(info);
}

Ref<OBError> RKDeviceManager::_checkinWithConnectionInfo(OBDictionary* info) {
    // Relies on the methods being consecutive numbers from Pairgate to TCP. The default branch
    // below takes every value that passes here without a case of its own, so a new method needs
    // its own case or it would check in with pairgate.
    if (_checkinMethod < RKCheckinMethodPairgate || _checkinMethod > RKCheckinMethodTCP)
        return RKError::errorWithCode_format(RKErrorCodeGeneral, "Unknown checkin method: %d", _checkinMethod);
    // Set before the switch, so all three methods start from a TCP stream and add just their port,
    // socket or pairgate details.
    info->set(std::string(TXInfoStreamTypeKey), OBValue(TXInfoStreamTypeTCP));
    switch (_checkinMethod) {
        case RKCheckinMethodTCP:
            // No socket is opened here. The port is only recorded, and listening begins with the
            // wait in _acceptConnectionWithInfo.
            RK_LOG_DEFAULT(kFile, "-[RKDeviceManager _checkinWithConnectionInfo:]", "Listening on port %d",
                           TXDefaultDevicePort);
            info->set(std::string(TXInfoPortKey), OBValue(TXDefaultDevicePort));
            break;
        case RKCheckinMethodProcmind: {
            RK_LOG_INFO(kFile, "-[RKDeviceManager _checkinWithConnectionInfo:]", "Checking in with procmind");
            int socket = TXGetListenerSocketFromProcmind(60);
            // Zero is the failure value, so descriptor 0 can never be taken for the listening
            // socket.
            if (socket == 0) return rkError(RKErrorCodeIO, "Could not check-in with procmind");
            RK_LOG_INFO(kFile, "-[RKDeviceManager _checkinWithConnectionInfo:]", "Listening on procmind socket: %d",
                        socket);
            info->set(std::string(TXInfoSocketKey), OBValue(socket));
            break;
        }
        default:
            RK_LOG_INFO(kFile, "-[RKDeviceManager _checkinWithConnectionInfo:]", "Checking in with pairgate");
            // The pairgate check-in writes its details straight into the same dictionary, which
            // already holds the stream type.
            if (TXPairgateCheckin(info) != 0) return rkError(RKErrorCodeIO, "Could not check-in with pairgate");
            break;
    }
    return nullptr;
}

Ref<OBError> RKDeviceManager::_acceptConnectionWithInfo(const OBDictionary& info) {
    RK_LOG_INFO(kFile, "-[RKDeviceManager _acceptConnectionWithInfo:]", "Creating device connection");
    TXDeviceLinkConnectionRef connection = nullptr;
    std::string text;
    int status = TXCreateDeviceLinkConnectionForDevice(TXDeviceLinkVersion, &kCallbacks, this, &connection, &text);
    // Stored before the status is looked at and before the wait, so connection() is valid for
    // whatever runs from here on. If creation failed without setting the local, the manager holds
    // null.
    setConnection(connection);
    if (status != 0)
        return RKError::errorWithCode_format(RKErrorCodeIO, "Error creating connection: %d %@", status, text);
    RK_LOG_INFO(kFile, "-[RKDeviceManager _acceptConnectionWithInfo:]", "Waiting for connection from computer");
    // Blocks until a computer has connected or the wait fails, so open returns without an error
    // only when there is a host.
    status = TXWaitForConnection(connection, info, &text);
    if (status != 0)
        return RKError::errorWithCode_format(RKErrorCodeIO, "Error accepting connection: %d %@", status, text);
    return nullptr;
}

Ref<OBError> RKDeviceManager::run() {
    RK_LOG_INFO(kFile, "-[RKDeviceManager run]", "Running connection");
    // One pass may last 1e10 seconds, about 317 years, so in practice the loop sleeps until
    // something stops it. A timeout would simply start another pass; being stopped or having
    // nothing left to wait for ends it.
    for (;;) {
        OBRunLoopRunResult r = OBRunLoop::currentRunLoop()->runInMode(OBDefaultRunLoopMode, 1e10, false);
        if (r == OBRunLoopRunStopped || r == OBRunLoopRunFinished) break;
    }
    // Null if the loop ended without an error, otherwise the first one given to _stopWithError.
    return _error;
}

// Acts on the calling thread's run loop, so it must be called on the thread that is inside run.
void RKDeviceManager::_stop() { OBRunLoop::currentRunLoop()->stop(); }

void RKDeviceManager::_stopWithError(Ref<OBError> error) {
    RK_LOG_ERROR(kFile, "-[RKDeviceManager _stopWithError:]", "%@", RKError::descriptionForError(error.get()));
    // The first error wins and later ones are only logged. If a failed send is followed by an
    // unknown message, run still returns the send error.
    if (!_error) _error = std::move(error);
    _stop();
}

Ref<OBError> RKDeviceManager::close() {
    RK_LOG_INFO(kFile, "-[RKDeviceManager close]", "Closing connection");
    RK_LOG_INFO(kFile, "-[RKDeviceManager close]", "Disconnecting connection");
    // The host is told why the session ends. RKDeviceMain calls close only after a run without an
    // error, so there the text is "Session complete".
    std::string reason = _error ? RKError::descriptionForError(_error.get()) : std::string("Session complete");
    std::string text;
    int status = TXDisconnect(connection(), reason, &text);
    if (status != 0) {
        // A failed disconnect still frees the connection. The status of this delete is dropped, so
        // the caller gets the disconnect error, and the pointer is cleared so that nothing uses
        // the freed connection.
        TXDeleteDeviceLinkConnection(connection());
        setConnection(nullptr);
        return RKError::errorWithCode_format(RKErrorCodeIO, "Error disconnecting connection: %d %@", status, text);
    }
    RK_LOG_INFO(kFile, "-[RKDeviceManager close]", "Deleting connection");
    status = TXDeleteDeviceLinkConnection(connection(), &text);
    // Cleared before the status is checked, so no path out of here leaves a stale pointer.
    setConnection(nullptr);
    if (status != 0) return RKError::errorWithCode_format(RKErrorCodeIO, "Error deleting connection: %d %@", status, text);
    RK_LOG_INFO(kFile, "-[RKDeviceManager close]", "Connection closed");
    return nullptr;
}

// --- Callbacks -------------------------------------------------------------------------

void RKDeviceManager::_acceptFailedCallback(const std::string& errorText) {
    _stopWithError(RKError::errorWithCode_format(RKErrorCodeIO, "Accepting connection failed: %@", errorText));
}

// Ends the process on the spot: run does not return to RKDeviceMain and close is not called, as
// the host has already gone.
void RKDeviceManager::_disconnectCallback(const std::string* reason) {
    if (reason) RK_LOG_ERROR(kFile, "-[RKDeviceManager _disconnectCallback:]", "Computer disconnected: %@", *reason);
    else RK_LOG_INFO(kFile, "-[RKDeviceManager _disconnectCallback:]", "Computer disconnected");
    // An account save the host was already told about must reach the disk first.
    _pendingSaves->wait(obDispatchTime(OBDispatchTimeNow, int64_t(kSaveGrace * 1e9)));
    // The wait above is bounded at ten seconds and its outcome is not looked at, so a save that
    // hangs delays the exit but cannot prevent it. A disconnect with a reason counts as a failed
    // session, status 1.
    RKExit(reason ? 1 : 0);
    _stop();  // only reached when something stands in for the exit
}

void RKDeviceManager::_processMessageCallback(const OBDictionary& message) {
    const OBValue& name = message["MessageName"];
    // Drops the context of the message before, so this field never refers to an older message
    // while a new one is handled.
    _lastContext = nullptr;
    RK_LOG_INFO(kFile, "-[RKDeviceManager _processMessageCallback:]", "Received message: %@", textOrNull(name));
    using Handler = void (RKDeviceManager::*)(const OBDictionary&);
    // Names are compared exactly and case matters: "Hello" is known, "hello" is not. A new message
    // needs a row here and a handler that sends its own response.
    static const std::pair<std::string_view, Handler> handlers[] = {
        {"Hello", &RKDeviceManager::_handleHelloMessage},
        {"Backup", &RKDeviceManager::_handleBackupMessage},
        {"Restore", &RKDeviceManager::_handleRestoreMessage},
        {"ChangePassword", &RKDeviceManager::_handleChangePasswordMessage},
        {"Extract", &RKDeviceManager::_handleExtractMessage},
        {"Remove", &RKDeviceManager::_handleRemoveMessage},
        {"Info", &RKDeviceManager::_handleInfoMessage},
        {"List", &RKDeviceManager::_handleListMessage},
        {"Unback", &RKDeviceManager::_handleUnbackMessage},
        {"EnableCloudBackup", &RKDeviceManager::_enableCloudBackupMessage},
        {"EraseDevice", &RKDeviceManager::_eraseDeviceMessage},
    };
    // A missing name or one that is not a string skips the search and ends up as unknown.
    if (name.isString())
        for (const auto& [known, handler] : handlers)
            if (name.string() == known) {
                (this->*handler)(message);
                // A handler that fails answers with an error code and the session goes on.
                return;
            }
    // Here no response is sent: the session stops with this error and the process exits with 1.
    _stopWithError(RKError::errorWithCode_format(RKErrorCodeGeneral, "Unknown message name received: %@",
                                                 textOrNull(name)));
}

// --- Responses ------------------------------------------------------------------------

void RKDeviceManager::_sendResponseMessage(OBDictionary message) {
    RK_LOG_INFO(kFile, "-[RKDeviceManager _sendResponseMessage:]", "Sending response message: %@ %@",
                textOrNull(message["ErrorCode"]), textOrNull(message["ErrorDescription"]));
    std::string text;
    // If the response cannot be delivered there is no way left to report to the host, so the
    // session ends with an IO error.
    if (TXProcessMessage(connection(), message, &text) != 0)
        _stopWithError(RKError::errorWithCode_format(RKErrorCodeIO, "Error sending message: %@", text));
}

void RKDeviceManager::_sendSuccessResponseMessageWithProperties(const OBDictionary& properties) {
    OBDictionary message{{"MessageName", OBValue("Response")}, {"ErrorCode", OBValue(int64_t(0))}};
    // The properties join the two fixed fields. The answer to Hello thus carries four:
    // MessageName, ErrorCode, ProtocolVersion and UniqueDeviceID.
    for (const auto& [key, value] : properties) message.set(key, value);
    _sendResponseMessage(std::move(message));
}

void RKDeviceManager::_sendSuccessResponseMessage() { _sendSuccessResponseMessageWithProperties({}); }

void RKDeviceManager::_sendResponseMessageWithCode_description(int64_t code, const std::string& description) {
    OBDictionary message{{"MessageName", OBValue("Response")}, {"ErrorCode", OBValue(code)}};
    // Without a description the key is left out instead of being sent empty.
    if (!description.empty()) message.set("ErrorDescription", OBValue(description));
    _sendResponseMessage(std::move(message));
}

void RKDeviceManager::_sendResponseMessageWithError(const Ref<OBError>& error) {
    // Only codes of the Rekeep domain go to the host. An error with code 2 from another domain is
    // sent as RKErrorCodeGeneral with its own description, and so is a null error.
    int64_t code = error && error->domain() == RKErrorDomain ? error->code() : RKErrorCodeGeneral;
    _sendResponseMessageWithCode_description(code, RKError::descriptionForError(error.get()));
}

// --- Settings context ------------------------------------------------------------------

Ref<RKDriveSettingsContext> RKDeviceManager::_settingsContextWithSourceIdentifier_targetIdentifier_applicationIDs_options(
    const OBValue& sourceIdentifier, const OBValue& targetIdentifier, const OBValue& applicationIDs,
    const OBValue& options) {
    Ref<RKDriveSettingsContext> context = RKDriveSettingsContext::defaultSettingsContext();
    // The version agreed in the Hello exchange, so a host should say Hello before it asks for
    // work.
    context->setProtocolVersion(_protocolVersion);
    context->setSourceIdentifier(stringIn(sourceIdentifier));
    context->setTargetIdentifier(stringIn(targetIdentifier));
    // Without an array the identifiers are not set at all, while an empty array sets an empty set.
    // Elements that are not strings are dropped and duplicates merge.
    if (applicationIDs.isArray()) {
        std::set<std::string> ids;
        for (const OBValue& id : applicationIDs.array())
            if (id.isString()) ids.insert(id.string());
        context->setApplicationIDs(std::move(ids));
    }
    // The host's options are added one by one to those the context already has.
    for (const auto& [key, value] : options.dictionary()) context->mutableOptions().set(key, value);
    // The drive uses the session's own connection, so file traffic and responses share one link.
    // _runDriveEngine relies on the drive being of this type.
    context->setDrive(RKDeviceLinkDrive::deviceLinkDriveWithConnection(connection()));
    _lastContext = context;
    return context;
}

// --- Handlers -------------------------------------------------------------------------

void RKDeviceManager::_handleHelloMessage(const OBDictionary& message) {
    const OBArray& offered = message["SupportedProtocolVersions"].array();
    // Picks the highest version both sides know, whatever the order of the two lists. A host that
    // offers 2.0 and 2.1 gets 2.1; one that offers 2.0 alone gets 2.0.
    for (const OBValue& version : RKSupportedProtocolVersions()) {
        bool common = false;
        // The number check means that a version sent as the text "2.1" does not match.
        for (const OBValue& v : offered) common = common || (v.isNumber() && v == version);
        if (common && version.doubleValue() > _protocolVersion) _protocolVersion = version.doubleValue();
    }
    if (_protocolVersion > 0) {
        RK_LOG_INFO(kFile, "-[RKDeviceManager _handleHelloMessage:]", "Using protocol version %0.1f", _protocolVersion);
        // The device's identifier too: the host names the device's backups by it (--target, --source).
        _sendSuccessResponseMessageWithProperties(
            {{"ProtocolVersion", OBValue(_protocolVersion)}, {"UniqueDeviceID", OBValue(RKDeviceUDID_Legacy())}});
    } else {
        // The host gets an error, but the run loop is not stopped: leaving is up to the host.
        RK_LOG_ERROR(kFile, "-[RKDeviceManager _handleHelloMessage:]", "No common supported protocol version");
        _sendResponseMessageWithCode_description(RKErrorCodeGeneral, "No common supported protocol version");
    }
}

// The caller passes the start of the sentence: "Not supported" is sent as "Not supported on this
// device".
void RKDeviceManager::answerUnavailable(const std::string& what) {
    _sendResponseMessageWithError(RKError::errorWithCode(RKErrorCodeGeneral, what + " on this device"));
}

// Runs a made engine with the plug-in list, the progress sent to the host's drive, answers the result,
// and only then tells the plug-ins of the end.
template <class Engine>
void RKDeviceManager::_runDriveEngine(Engine* engine, RKDriveSettingsContext* context, Ref<OBError> (Engine::*run)(),
                                      const char* what) {
    // A null engine means that it could not be made. The host still gets its one response, such as
    // "Error creating backup engine".
    if (!engine) {
        _sendResponseMessageWithError(RKError::errorWithCode(RKErrorCodeGeneral, std::string("Error creating ") + what));
        return;
    }
    context->setPlugins(RKAllPlugins());
    // The cast holds because the settings context was given an RKDeviceLinkDrive. The context
    // keeps the drive alive, and the calling handler holds the context until the engine has ended.
    engine->progress()->setDelegate(static_cast<RKDeviceLinkDrive*>(context->drive().get()));
    // Runs to its end inside the message callback, so the handler returns only after the response
    // has been sent.
    Ref<OBError> error = (engine->*run)();
    if (error) _sendResponseMessageWithError(error);
    else _sendSuccessResponseMessage();
    // Null after a success, so the plug-ins can tell the two outcomes apart.
    engine->endWithError(error.get());
}

void RKDeviceManager::_handleBackupMessage(const OBDictionary& message) {
    // A backup takes just the target and the options from the message; the source and the
    // application list are passed as null.
    Ref<RKDriveSettingsContext> context = _settingsContextWithSourceIdentifier_targetIdentifier_applicationIDs_options(
        OBValue(), message["TargetIdentifier"], OBValue(), message["Options"]);
    Ref<RKDriveBackupEngine> engine =
        RKDriveBackupEngine::backupEngineWithSettingsContext_debugContext(context.get(), RKDebugContext::defaultDebugContext());
    if (engine) RK_LOG_DEFAULT(kFile, "-[RKDeviceManager _handleBackupMessage:]", "Action: Backup");
    _runDriveEngine(engine.get(), context.get(), &RKDriveBackupEngine::backup, "backup engine");
}

void RKDeviceManager::_handleRestoreMessage(const OBDictionary& message) {
    // Restore is the one message that fills all four inputs of the context, with the application
    // list among them.
    Ref<RKDriveSettingsContext> context = _settingsContextWithSourceIdentifier_targetIdentifier_applicationIDs_options(
        message["SourceIdentifier"], message["TargetIdentifier"], message["ApplicationIDs"], message["Options"]);
    RK_LOG_DEFAULT(kFile, "-[RKDeviceManager _handleRestoreMessage:]", "Action: Restore");
    Ref<RKDriveRestoreEngine> engine =
        RKDriveRestoreEngine::restoreEngineWithSettingsContext_debugContext(context.get(), RKDebugContext::defaultDebugContext());
    _runDriveEngine(engine.get(), context.get(), &RKDriveRestoreEngine::restore, "restore engine");
}

void RKDeviceManager::_handleChangePasswordMessage(const OBDictionary& message) {
    Ref<RKDriveSettingsContext> context = _settingsContextWithSourceIdentifier_targetIdentifier_applicationIDs_options(
        OBValue(), message["TargetIdentifier"], OBValue(), OBValue());
    RK_LOG_DEFAULT(kFile, "-[RKDeviceManager _handleChangePasswordMessage:]", "Action: ChangePassword");
    // The cast gives null when the context has no encryption manager or one of another class, and
    // the next check turns both into an error response.
    Ref<RKDriveEncryptionManager> manager = obCast<RKDriveEncryptionManager>(context->encryptionManager());
    Ref<OBError> error;
    // Success returns early from the other branch, so the last line is reached only with a
    // failure. A password that is missing or not a string is passed as no value, which stays
    // distinct from an empty one.
    if (!manager) error = RKError::errorWithCode(RKErrorCodeGeneral, "The settings context has no encryption manager");
    else if (manager->changePasswordFrom_toPassword_error(stringIn(message["OldPassword"]), stringIn(message["NewPassword"]),
                                                          &error)) {
        _sendSuccessResponseMessage();
        return;
    }
    _sendResponseMessageWithError(error);
}

// Runs one device tool over a settings context of the message's identifiers and password; Info and List
// answer their text under "Content".
void RKDeviceManager::handleDeviceToolsMessage(const OBDictionary& message, const char* function, const char* action,
                                               const DeviceTool& tool) {
    OBValue options;
    // Without a Password key the options stay null, so the context gets none from the message. The
    // message's own Options field is not read for tools.
    if (message.contains("Password")) options = OBValue(OBDictionary{{"Password", message["Password"]}});
    Ref<RKDriveSettingsContext> context = _settingsContextWithSourceIdentifier_targetIdentifier_applicationIDs_options(
        message["SourceIdentifier"], message["TargetIdentifier"], OBValue(), options);
    RK_LOG_DEFAULT(kFile, function, "Action: %s", action);
    Ref<RKDeviceTools> tools = RKDeviceTools::toolsWithSettingsContext(context.get());
    Ref<OBError> error;
    std::optional<std::string> content;
    // The tool's bool decides the outcome. It may fail without filling in an error, and then a
    // general text takes its place so that the host still gets a description.
    if (!tool(tools.get(), &content, &error)) {
        _sendResponseMessageWithError(error ? error : RKError::errorWithCode(RKErrorCodeGeneral, "The tool failed"));
        return;
    }
    // Extract, Remove and Unback leave the content unset and get a bare success. An empty text is
    // still content and is sent as such.
    if (content) _sendSuccessResponseMessageWithProperties({{"Content", OBValue(*content)}});
    else _sendSuccessResponseMessage();
}

namespace {

// Unlike stringIn, a missing value becomes an empty string, so the tools cannot tell a field that
// was not sent from an empty one.
std::string textIn(const OBValue& value) { return value.isString() ? value.string() : std::string(); }

}  // namespace

void RKDeviceManager::_handleExtractMessage(const OBDictionary& message) {
    std::string domain = textIn(message["DomainName"]), path = textIn(message["RelativePath"]);
    // The lambda refers to the two locals, which is sound because the tool is called before
    // handleDeviceToolsMessage returns.
    handleDeviceToolsMessage(message, "-[RKDeviceManager _handleExtractMessage:]", "Extract",
                             [&](RKDeviceTools* t, std::optional<std::string>*, Ref<OBError>* e) {
                                 return t->extractWithDomainName_relativePath_error(domain, path, e);
                             });
}
void RKDeviceManager::_handleRemoveMessage(const OBDictionary& message) {
    std::string domain = textIn(message["DomainName"]), path = textIn(message["RelativePath"]);
    handleDeviceToolsMessage(message, "-[RKDeviceManager _handleRemoveMessage:]", "Remove",
                             [&](RKDeviceTools* t, std::optional<std::string>*, Ref<OBError>* e) {
                                 return t->removeWithDomainName_relativePath_error(domain, path, e);
                             });
}
// The report of "Info" logs the same action line as the listing.
void RKDeviceManager::_handleInfoMessage(const OBDictionary& message) {
    handleDeviceToolsMessage(message, "-[RKDeviceManager _handleInfoMessage:]", "List",
                             [](RKDeviceTools* t, std::optional<std::string>* c, Ref<OBError>* e) {
                                 *c = t->infoWithError(e);
                                 // Having a text at all is the success, even an empty one; without
                                 // it the error filled in by the tool is answered.
                                 return c->has_value();
                             });
}
void RKDeviceManager::_handleListMessage(const OBDictionary& message) {
    handleDeviceToolsMessage(message, "-[RKDeviceManager _handleListMessage:]", "List",
                             [](RKDeviceTools* t, std::optional<std::string>* c, Ref<OBError>* e) {
                                 *c = t->listWithError(e);
                                 return c->has_value();
                             });
}
void RKDeviceManager::_handleUnbackMessage(const OBDictionary& message) {
    handleDeviceToolsMessage(message, "-[RKDeviceManager _handleUnbackMessage:]", "Unback",
                             [](RKDeviceTools* t, std::optional<std::string>*, Ref<OBError>* e) {
                                 // Takes no domain or path: the identifiers and the password in
                                 // the settings context are its whole input.
                                 return t->unbackWithError(e);
                             });
}

void RKDeviceManager::_enableCloudBackupMessage(const OBDictionary& message) {
    constexpr const char* function = "-[RKDeviceManager _enableCloudBackupMessage:]";
    bool state = message["CloudBackupState"].boolValue();
    // Only switching on is refused. Switching off goes through on a managed device as well, and
    // either the restriction or the marker file is enough to refuse.
    if (state && (PSManagedSettings::isBoolSettingLockedDownByRestrictions(PSFeatureCloudBackupAllowed) ||
                  fileExists(kRefuseCloudBackupsMarker))) {
        RK_LOG_DEFAULT(kFile, function, "Cloud backups are disabled via management for this device");
        _sendResponseMessageWithCode_description(RKErrorCodeBackupDisabled,
                                                 "Cloud backups are disabled via management for this device");
        return;
    }
    Ref<PSAccount> account = PSAccountStore::defaultStore()->primaryOrivaneAccount();
    if (!account) {
        RK_LOG_DEFAULT(kFile, function, "No Orivane acount exists");
        _sendResponseMessageWithCode_description(RKErrorCodeGeneral, "No account exists");
        return;
    }
    // Read once, because it decides both whether the account is changed here and which answer the
    // host gets at the end.
    bool provisioned = account->isProvisionedForDataclass(PSAccountDataclassBackup);
    if (provisioned) {
        account->setEnabled_forDataclass(state, PSAccountDataclassBackup);
        RK_LOG_INFO(kFile, function, "%@abled account \"%@\" for cloud backup", state ? "En" : "Dis",
                    account->displayName());
    } else {
        OBArray dataclasses;
        for (const std::string& d : account->provisionedDataclasses()) dataclasses.push_back(OBValue(d));
        RK_LOG_DEFAULT(kFile, function, "The account \"%@\" is not provisioned for cloud backup. %@",
                       account->displayName(), OBValue(dataclasses));
    }
    Ref<OBDispatchGroup> saves = _pendingSaves;
    // Entered before the save starts and left in its completion handler, so _disconnectCallback
    // can wait for a save still under way. Entering any later could let the process exit before
    // the save was counted.
    saves->enter();
    // The handler holds its own reference to the group and none to the manager. It may run after
    // the host was answered, so a failed save is logged and not reported to the host.
    PSAccountStore::defaultStore()->saveAccount_withCompletionHandler(account, [saves](bool ok, Ref<OBError> error) {
        if (!ok)
            RK_LOG_ERROR(kFile, "-[RKDeviceManager _enableCloudBackupMessage:]_block", "Failed to save account: %@",
                         RKError::descriptionForError(error.get()));
        saves->leave();
    });
    // Answered without waiting for the save. An account that is not provisioned is saved too, but
    // the host gets an error.
    if (provisioned) _sendSuccessResponseMessage();
    else _sendResponseMessageWithCode_description(RKErrorCodeGeneral,
                                                  "The primary account is not provisioned for cloud backup");
}

void RKDeviceManager::_eraseDeviceMessage(const OBDictionary&) {
    RK_LOG_DEFAULT(kFile, "-[RKDeviceManager _eraseDeviceMessage:]", "Erasing device per request from Melodex");
    // The message's fields are not read, as the options are fixed. The response goes out after the
    // call returns, and any result other than 0 is a failure.
    int result = PSDeviceEraseService::eraseWithOptions(
        {{"ObliterationType", OBValue("ObliterateDataPartition")}, {"ObliterationMessage", OBValue("BackupRestore")}});
    if (result != 0) _sendResponseMessageWithCode_description(RKErrorCodeGeneral, "Failed to erase device");
    else _sendSuccessResponseMessage();
}

OB_REGISTERS(RKDeviceManager);

void RKDeviceManager::obRegister(OBRegistry& r) {
    // Registered as a child of RKConnectionManager, with the two getters reachable by name. With
    // no factory set, instances come from deviceManagerWithCheckinMethod, which supplies the
    // method.
    r.def<RKDeviceManager, RKConnectionManager>("RKDeviceManager")
        .factory(nullptr)
        .exposed("checkinMethod", &RKDeviceManager::checkinMethod)
        .exposed("protocolVersion", &RKDeviceManager::protocolVersion);
}
