/*
 * Runs one conversation with the agent over a TXHostConnection and logs it to a stream.
 * sendMessage prints the outgoing message, sends it, then waits in awaitMessage, which hands the
 * drive to the connection for the length of the wait. Waiting for an answer and waiting for the
 * disconnect end in the same _over flag, and once it is set nothing more is sent. _linkFailed and
 * _allSucceeded keep apart how the session ended and how its answers went, so a caller needs both
 * results.
 */
#include "tools/arkivo-host/AHSession.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tetherix/TXHostConnection.h"
#include "tools/arkivo-host/AHFolderDrive.h"
#include "tools/support/ToolOutput.h"

#include <sstream>

namespace {

// Passwords are sent, never printed.
bool isSecretKey(const std::string& key) {
    return key == "Password" || key == "OldPassword" || key == "NewPassword";
}

// Recurses through dictionaries and arrays and tests each dictionary key on the way down, so a
// password nested inside another value is hidden too.
std::string oneLine(const OBValue& value) {
    if (value.isDictionary()) {
        std::string text = "{";
        bool first = true;
        for (const auto& [key, item] : value.dictionary()) {
            text += (first ? "" : ", ") + key + "=" + (isSecretKey(key) ? std::string("(hidden)") : oneLine(item));
            first = false;
        }
        return text + "}";
    }
    if (value.isArray()) {
        std::string text = "(";
        for (size_t i = 0; i < value.array().size(); ++i) text += (i ? ", " : "") + oneLine(value.array()[i]);
        return text + ")";
    }
    if (value.isString()) {
        const std::string& s = value.string();
        // Quotes mark a string that is empty or holds a separator of the line format: a b is
        // printed quoted, while ab stays bare.
        return s.find_first_of(" \n\t,=") == std::string::npos && !s.empty() ? s : "\"" + s + "\"";
    }
    return value.description();
}

}  // namespace

AHSession::AHSession(Ref<TXHostConnection> connection, Ref<AHFolderDrive> drive, std::FILE* out)
    : _connection(std::move(connection)), _drive(std::move(drive)), _out(out) {}

Ref<AHSession> AHSession::make(Ref<TXHostConnection> connection, Ref<AHFolderDrive> drive, std::FILE* out) {
    return adopt(new AHSession(std::move(connection), std::move(drive), out));
}

// Everything the agent sends is printed escaped: no value can forge a line or reach the terminal raw.
void AHSession::print(const std::string& line) { ToolOutput::printLine(_out, line); }

// A content's lines each on a line of their own, indented, so none reads as a line of the session.
void AHSession::printContent(const std::string& content) {
    std::istringstream lines(content);
    for (std::string line; std::getline(lines, line);) print("  " + line);
}

std::string AHSession::describeMessage(const OBDictionary& message) {
    std::string text = message["MessageName"].isString() ? message["MessageName"].string() : "(no name)";
    for (const auto& [key, value] : message) {
        // The name already leads the line, and Content can run over many lines, so sendMessage
        // prints an answer's Content separately.
        if (key == "MessageName" || key == "Content") continue;
        text += " " + key + "=" + (isSecretKey(key) ? std::string("(hidden)") : oneLine(value));
    }
    return text;
}

std::optional<OBDictionary> AHSession::awaitMessage() {
    TXHostConnection::Event event = _connection->waitForMessage(_drive.get());
    switch (event.kind) {
        case TXHostConnection::Event::Kind::Message: return event.message;
        case TXHostConnection::Event::Kind::Disconnected:
            print("device disconnected" + (event.reason ? ": " + *event.reason : std::string()));
            break;
        case TXHostConnection::Event::Kind::Failed:
            print("link failed: " + event.error);
            // Set for a broken link alone; an orderly disconnect also ends the session but leaves
            // serveUntilDisconnect returning true.
            _linkFailed = true;
            break;
    }
    _over = true;
    return std::nullopt;
}

std::optional<OBDictionary> AHSession::sendMessage(const OBDictionary& message) {
    if (_over) {
        // A message left over after the end counts as a failure, since it gets no answer.
        _allSucceeded = false;
        return std::nullopt;
    }
    print("-> " + describeMessage(message));
    std::string error;
    if (!_connection->sendMessage(message, &error)) {
        print("link failed: " + error);
        _over = true;
        _allSucceeded = false;
        return std::nullopt;
    }
    std::optional<OBDictionary> answer = awaitMessage();
    if (!answer) {
        _allSucceeded = false;
        return std::nullopt;
    }
    print("<- " + describeMessage(*answer));
    if (const OBValue* content = answer->find("Content")) printContent(content->stringValue());
    // Success needs both an ErrorCode of 0 and the name Response. One failed answer marks the
    // whole session, as nothing sets the flag back to true.
    if ((*answer)["ErrorCode"].longLongValue() != 0 || (*answer)["MessageName"].string() != "Response")
        _allSucceeded = false;
    return answer;
}

bool AHSession::serveUntilDisconnect() {
    while (!_over) {
        std::optional<OBDictionary> unexpected = awaitMessage();
        if (unexpected) print("<- (unasked) " + describeMessage(*unexpected));
    }
    return !_linkFailed;
}

void AHSession::finish(const std::optional<std::string>& reason) {
    // Keeps a disconnect from going out when the agent left first or the link is gone.
    if (_over) return;
    _connection->disconnect(reason, nullptr);
    _over = true;
    print("disconnected" + (reason ? ": " + *reason : std::string()));
}

OB_REGISTERS(AHSession);

void AHSession::obRegister(OBRegistry& r) { r.def<AHSession, OBObject>("AHSession").factory(nullptr); }
