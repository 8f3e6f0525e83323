// Reports the pointer to the program (bridge calls "ZEKWebMouse...") so that the window that
// shows the page can be dragged from inside it. Installs itself once per document.
(function () {
    if (window.__zekMouseListener)
        return;
    window.__zekMouseListener = true;
    window.isLeftMouseDown = false;
    function call() {
        if (window.CallBridge)
            window.CallBridge.invokeMethod.apply(window.CallBridge, arguments);
    }
    document.addEventListener("mousedown", function (e) {
        if (e.button === 0)
            window.isLeftMouseDown = true;
        call("ZEKWebMouseDown", e.clientX, e.clientY, e.button, e.which);
    });
    document.addEventListener("mouseup", function (e) {
        if (e.button === 0)
            window.isLeftMouseDown = false;
        call("ZEKWebMouseUp", e.clientX, e.clientY, e.button, e.which);
    });
    document.addEventListener("mousemove", function (e) {
        if (window.isLeftMouseDown)
            call("ZEKWebMouseMove", window.isLeftMouseDown, e.clientX, e.clientY);
    });
    document.addEventListener("mouseenter", function (e) {
        call("ZEKWebMouseEnter", e.clientX, e.clientY);
    });
    document.addEventListener("mouseout", function (e) {
        call("ZEKWebMouseOut", e.clientX, e.clientY);
    });
    document.addEventListener("mouseleave", function (e) {
        call("ZEKWebMouseLeave", window.isLeftMouseDown, e.clientX, e.clientY);
        window.isLeftMouseDown = false;
    });
})();
