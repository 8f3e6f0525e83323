// The page bridge object. Calls made before the channel is connected wait and go out in order.
(function () {
    var name = __BRIDGE_NAME__;
    if (window[name] || typeof qt === "undefined" || !qt.webChannelTransport)
        return;
    var remote = null;
    var waiting = [];
    window[name] = {
        invokeMethod: function () {
            var args = Array.prototype.slice.call(arguments);
            if (args.length < 1)
                return;
            var method = String(args.shift());
            if (remote)
                remote.invokeMethod(method, args);
            else
                waiting.push([method, args]);
        }
    };
    new QWebChannel(qt.webChannelTransport, function (channel) {
        remote = channel.objects[name];
        for (var i = 0; i < waiting.length; ++i)
            remote.invokeMethod(waiting[i][0], waiting[i][1]);
        waiting = [];
    });
})();
