/* The page side of a widget's script bridge: the "widget" object the app
   calls, and the requests the page sends the app as "opb" navigations.
   Plain ES5; it keeps a widget object the page made itself and only adds
   what is missing. */
(function (global) {
    "use strict";
    var widget = global.widget || {};
    if (widget.__bridgeInstalled) {
        return "1";
    }

    function send(command, args) {
        var url = "opb:///do?c=" + encodeURIComponent(command);
        var key;
        for (key in args) {
            if (Object.prototype.hasOwnProperty.call(args, key)) {
                url += "&" + encodeURIComponent(key) + "=" + encodeURIComponent(String(args[key]));
            }
        }
        global.location.href = url;
    }

    function eachMedia(action) {
        var doc = global.document, kinds = ["audio", "video"], i, j, list;
        if (!doc || !doc.getElementsByTagName) {
            return;
        }
        for (i = 0; i < kinds.length; i += 1) {
            list = doc.getElementsByTagName(kinds[i]);
            for (j = 0; j < list.length; j += 1) {
                action(list[j]);
            }
        }
    }

    function callHook(name, value) {
        if (typeof widget[name] === "function") {
            try {
                widget[name](value);
            } catch (ignored) {
                /* a page's hook must not stop the bridge */
            }
        }
    }

    widget.mode = widget.mode || "uninitialized";
    widget.willEnterWidgetMode = function (mode) {
        callHook("onWillEnterWidgetMode", mode);
    };
    widget.didEnterWidgetMode = function (mode) {
        widget.mode = mode;
        callHook("onDidEnterWidgetMode", mode);
    };
    widget.pauseAudioVisual = function () {
        eachMedia(function (element) {
            if (!element.paused && typeof element.pause === "function") {
                element.pause();
            }
        });
        callHook("onPauseAudioVisual");
    };
    widget.propertyChanged = function (name, value) {
        send("propertyChanged", { arg1: name, arg2: value });
    };
    widget.exit = function () {
        send("exited", {});
    };
    /* A page that is not ready when it has loaded sets widget.deferReady and calls widget.ready() itself. */
    widget.ready = function () {
        send("ready", {});
    };
    widget.__bridgeInstalled = true;
    global.widget = widget;

    if (global.addEventListener) {
        global.addEventListener("load", function () {
            if (!widget.deferReady) {
                widget.ready();
            }
        }, false);
    }
    return "1";
}(this));
