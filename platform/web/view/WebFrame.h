#pragma once
// A frame of a web view: the main frame or an iframe's. It loads a request or
// bytes into a document, gives each document a new script world (context,
// window object, bindings), loads the document's subresources through the
// view's resource delegate, runs its scripts in order once the tree is built,
// and follows links and script navigations after asking the policy delegate.
//
// Loads start at the web thread's next turn; within one load every callback
// comes in order: provisional start, commit, window object cleared, the
// resources, then finish (or a provisional failure and nothing after it).
#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/web/script/ScriptBase.h"
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class DOMDocument;
class DOMElement;
class DOMEvent;
class DOMWindow;
class OBError;
class OBRegistry;
class OBURL;
class OBURLRequest;
class OBURLResponse;
class WebDataSource;
class WebFrameSelection;
class WebFrameView;
class DOMRange;
class WebScriptBindings;
class WebView;
class WebViewScriptObject;

class WebFrame : public OBObject {
public:
    static constexpr size_t kMaximumFrameDepth = 8;

    static Ref<WebFrame> make(WebView* view, std::string name, WebFrame* parent);
    ~WebFrame() override;

    const std::string& name() const noexcept { return _name; }
    WebView* webView() const;
    WebFrame* parentFrame() const;
    const std::vector<Ref<WebFrame>>& childFrames() const noexcept { return _children; }
    WebFrame* findFrameNamed(const std::string& name) const;

    ::DOMDocument* DOMDocument() const noexcept { return _document.get(); }
    ScriptGlobalContextRef globalContext() const noexcept { return _ctx; }
    WebViewScriptObject* windowObject() const noexcept { return _windowObject.get(); }
    WebScriptBindings* scriptBindings() const noexcept { return _bindings.get(); }
    WebDataSource* dataSource() const noexcept { return _dataSource.get(); }
    // The frame's view, made when first asked for.
    WebFrameView* frameView();
    WebDataSource* provisionalDataSource() const noexcept { return _provisionalDataSource.get(); }
    bool isLoading() const noexcept { return _scheduled || _provisionalDataSource || _committedLoadRunning; }
    // The text of a loaded style sheet, by its "link" element (for the cascade of engine 2).
    std::string styleSheetText(const DOMElement* link) const;

    void loadRequest(const Ref<OBURLRequest>& request);
    // Bytes as a document of the type, with the base URL its relative links resolve against.
    void loadData_MIMEType_textEncodingName_baseURL(const OBData& data, const std::string& MIMEType,
                                                    const std::string& encoding, const Ref<OBURL>& baseURL);
    void reload();
    void stopLoading();

    // The frame's selection, made when first asked for; a new document starts with none. Its
    // changes reach the view's text-input delegate ("selectionDidChange:") on the main thread.
    WebFrameSelection& selection();
    // The next match of the text after `from` (before it, backwards; from the document's edge
    // without one) becomes the selection; false when there is none (the selection stays).
    bool findString(const std::string& text, uint32_t options, const DOMRange* from);
    // How many matches the document's text holds.
    uint64_t countMatches(const std::string& text, uint32_t options);

    // The frame's answer to evaluating script in its document; the exception's text when it threw.
    std::optional<std::string> evaluate(const std::string& script, std::string* exception);

    static void obRegister(OBRegistry&);

private:
    struct PendingLoad;
    WebFrame(WebView* view, std::string name, WebFrame* parent);
    size_t depth() const;
    void startLoad(std::shared_ptr<PendingLoad> load, bool askPolicy, const OBDictionary& actionInformation);
    void runLoad(const std::shared_ptr<PendingLoad>& load);
    void failProvisional(Ref<OBError> error);
    void commit(const std::shared_ptr<PendingLoad>& load, Ref<::DOMDocument> document);
    static void unregisterAccessibility(::DOMDocument* leaving);
    void makeScriptWorld();
    void attachGeometry();
    void tearDownScriptWorld();
    void loadSubresources();
    void runScripts(const std::vector<Ref<DOMElement>>& scripts);
    void finishLoad();
    // Loads a resource through the resource delegate: identifier, will-send, then finish or fail.
    // A page that asks (the initiator) reaches files only within its own folder tree.
    OBData loadResource(const Ref<OBURLRequest>& request, Ref<OBURLResponse>* response, Ref<OBError>* error,
                        const OBURL* initiator);
    const OBURL* documentURL() const;
    // A subresource's bytes by absolute URL, none when it does not load.
    std::optional<OBData> resourceAt(const std::string& url);
    void navigate(const std::string& url, int32_t type, DOMElement* element, const std::string& target);

    Weak<WebView> _view;
    std::string _name;
    Weak<WebFrame> _parent;
    std::vector<Ref<WebFrame>> _children;
    Ref<::DOMDocument> _document;
    Ref<DOMWindow> _window;
    ScriptGlobalContextRef _ctx = nullptr;
    Ref<WebScriptBindings> _bindings;
    Ref<WebViewScriptObject> _windowObject;
    Ref<WebDataSource> _dataSource;
    Ref<WebDataSource> _provisionalDataSource;
    Ref<WebFrameView> _frameView;
    std::unique_ptr<WebFrameSelection> _selection;
    std::map<const DOMElement*, std::string> _styleSheets;
    uint64_t _generation = 0;
    std::shared_ptr<PendingLoad> _scheduled;  // a load waiting for its turn
    bool _committedLoadRunning = false;
};
