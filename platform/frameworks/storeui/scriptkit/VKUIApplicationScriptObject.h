#pragma once
// "App", the application controller's own object in its script: the script
// declares its tabs (setTabs:, each {identifier, title, and a root document
// {pageKey} or {url}}), pushes and pops documents on the selected tab, and may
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
    std::string selectedTabIdentifier() const;

    static void obRegister(OBRegistry&);

private:
    VKUIApplicationScriptObject() = default;
    friend class QKJSObject;
    Weak<VKUIApplicationController> _controller;
};
