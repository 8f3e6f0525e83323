// The page bridge, in two halves. This half runs in the program's own script world, apart from
// the page's scripts: it holds the channel (which the page never sees, so it can neither call
// the published object's other members nor craft channel messages) and forwards each call with
// the address of the document that made it. The page's half (cefbridgepage.js) only raises an
// event. Calls made before the channel is connected wait and go out in order. Escape that the
// page leaves goes to the program too.
(function () {
    var name = __BRIDGE_NAME__;
    if (typeof qt === "undefined" || !qt.webChannelTransport)
        return;
    var remote = null;
    var waiting = [];
    function forward(method, args) {
        // The address of this document as the browser knows it; the page cannot change it.
        var sender = String(document.URL);
        if (remote)
            remote.invokeMethod(method, args, sender);
        else
            waiting.push([method, args, sender]);
    }
    document.addEventListener("palimo-bridge-call", function (event) {
        var call;
        try { call = JSON.parse(String(event.detail)); } catch (e) { return; }
        if (!Array.isArray(call) || call.length < 1)
            return;
        forward(String(call[0]), Array.isArray(call[1]) ? call[1] : []);
    });
    // Escape that the page leaves alone (it neither prevents its default nor stops it on its
    // way up) goes to the window the view stands in, as the browser hands back every other key
    // a page leaves but keeps Escape: a dialog's page then closes its dialog. Read once all the
    // page's own listeners have run; keys that scripts made up, and Escape ending a composition,
    // are not left by the user.
    window.addEventListener("keydown", function (event) {
        if (event.key !== "Escape" || !event.isTrusted || event.isComposing)
            return;
        setTimeout(function () {
            if (!event.defaultPrevented && remote)
                remote.escapeLeft();
        }, 0);
    });
    new QWebChannel(qt.webChannelTransport, function (channel) {
        remote = channel.objects[name];
        // From now on this document hears Escape and says when it leaves it.
        remote.listening();
        for (var i = 0; i < waiting.length; ++i)
            remote.invokeMethod(waiting[i][0], waiting[i][1], waiting[i][2]);
        waiting = [];
    });
})();
