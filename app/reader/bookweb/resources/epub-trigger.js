// Runs once a book page has loaded: tells the page's own scripts that the reading
// system is ready, through the event EPUB pages listen for.
(function () {
    try {
        var event = new CustomEvent("epubReadingSystemReady", { bubbles: true });
        document.dispatchEvent(event);
    } catch (e) {
    }
    return null;
})
