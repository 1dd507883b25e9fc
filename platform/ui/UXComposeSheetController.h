#pragma once
// What the mail, message and social compose sheets share. They are recorded:
// a sheet keeps only what its caller gave (subject, body, attachments and its
// own fields) and sends nothing anywhere. The user's choice is what
// finishWithResult: (for tests and drivers) reports, once; later choices are
// ignored. Whether the device can send comes from a device property (a boolean,
// YES when unset), which vyn-devicectl or a test sets.

#include "platform/core/OBData.h"
#include "platform/ui/UXViewController.h"

#include <string>
#include <string_view>
#include <vector>

class OBRegistry;

struct UXComposeAttachment {
    OBData data;
    std::string type;  // a MIME type or a type identifier, as the caller gave it
    std::string fileName;
};

class UXComposeSheetController : public UXViewController {
public:
    const std::string& subject() const noexcept { return _subject; }
    void setSubject(std::string subject) { _subject = std::move(subject); }
    const std::string& body() const noexcept { return _body; }
    void setBody(std::string body) { _body = std::move(body); }
    const std::vector<UXComposeAttachment>& attachments() const noexcept { return _attachments; }
    bool isFinished() const noexcept { return _finished; }

    // The device property, YES unless it is set and false.
    static bool deviceAllows(std::string_view property);

    static void obRegister(OBRegistry&);

protected:
    UXComposeSheetController() = default;
    void addAttachment(OBData data, std::string type, std::string fileName);
    // False after the first call: the sheet finishes once.
    bool markFinished();

private:
    std::string _subject, _body;
    std::vector<UXComposeAttachment> _attachments;
    bool _finished = false;
};
