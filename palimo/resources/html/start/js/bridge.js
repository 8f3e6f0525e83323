// The page's side of the program bridge: calls leave through CallBridge.invokeMethod with the
// name of a global function, which the program runs with its answer. Every text that comes from
// the program or the disk goes into the page as text (textContent), never as markup.
(function () {
    var next = 1;
    // Each view forgets its elements here when the route changes.
    window.zekLeaveHandlers = [];

    // Calls method with args; handler receives the answer once.
    window.zekCall = function (method, args, handler) {
        var name = "zekReply" + (next++);
        window[name] = function (answer) {
            delete window[name];
            if (handler)
                handler(answer);
        };
        var all = [method].concat(args || []);
        all.push(name);
        if (window.CallBridge)
            window.CallBridge.invokeMethod.apply(window.CallBridge, all);
    };

    // Calls method without a callback.
    window.zekSend = function (method, args) {
        if (window.CallBridge)
            window.CallBridge.invokeMethod.apply(window.CallBridge, [method].concat(args || []));
    };

    // An element with optional class and text (set as text).
    window.el = function (tag, cls, text) {
        var node = document.createElement(tag);
        if (cls)
            node.className = cls;
        if (text !== undefined && text !== null)
            node.textContent = String(text);
        return node;
    };

    // Answers may arrive as objects or as JSON text.
    window.asObject = function (answer) {
        if (typeof answer === "string") {
            try { return JSON.parse(answer); } catch (e) { return {}; }
        }
        return answer || {};
    };

    // A SQL text literal with its apostrophes doubled.
    window.sqlText = function (text) {
        return "'" + String(text).replace(/'/g, "''") + "'";
    };

    window.toZekOpenfileshowload = function (show) {
        var busy = document.getElementById("busy");
        if (busy)
            busy.hidden = !(show === true || show === "true");
    };

    window.applyTheme = function () {
        zekCall("zekGetNowTheme", [], function (answer) {
            document.body.classList.toggle("dark", asObject(answer).mode === 2);
        });
    };
})();
