#pragma once
// "App", the application controller's own object in its script: the script
// declares its tabs (setTabs:, each {identifier, title, and a root document
// {pageKey} or {url}}), pushes and pops documents on the selected tab, presents
// them over the tabs (the modal stack) or as a preview of a view element, and may
// define onLaunch(options), onShowURL(url) (answering a document to push),
// onSuspend(options) and onResume(options), which the controller calls.

#include "platform/frameworks/storeui/scriptkit/QKJSObject.h"

class OBRegistry;
class VKUIApplicationController;

class VKUIApplicationScriptObject : public QKJSObject {
public:
    static Ref<VKUIApplicationScriptObject> initWithAppContext_applicationController(QKAppContext* context,
                                                                                     VKUIApplicationController* controller);

    // Exported to script ("VKUIApplicationScriptExport").
    bool setTabs(const OBValue& tabs);
    bool pushDocument(const OBValue& document);
    bool popDocument();
    bool presentDocument(const OBValue& document);
    // The client context's preview of the element, presented over the tab bar.
    bool previewDocument(const OBValue& element);
    std::string selectedTabIdentifier() const;

    static void obRegister(OBRegistry&);

private:
    VKUIApplicationScriptObject() = default;
    friend class QKJSObject;
    Weak<VKUIApplicationController> _controller;
};
