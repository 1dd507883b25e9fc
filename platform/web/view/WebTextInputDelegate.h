#pragma once
// What a web view tells of its text input: the selection changed (sent on
// the main thread, once for each change, with the web view as the sender).
class OBObject;

class WebTextInputDelegate {
public:
    virtual ~WebTextInputDelegate() = default;
    virtual void selectionDidChange(OBObject* sender) { (void)sender; }
};
