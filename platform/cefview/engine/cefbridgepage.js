// The page's half of the bridge: the object the page calls. It hands each call, as text, to the
// program's half in its own script world (cefbridge.js) through a document event.
(function () {
    var name = __BRIDGE_NAME__;
    if (window[name])
        return;
    var raise = EventTarget.prototype.dispatchEvent;
    var Event = CustomEvent;
    var text = JSON.stringify;
    var target = document;
    window[name] = {
        invokeMethod: function () {
            var args = Array.prototype.slice.call(arguments);
            if (args.length < 1)
                return;
            var method = String(args.shift());
            raise.call(target, new Event("palimo-bridge-call", { detail: text([method, args]) }));
        }
    };
})();
