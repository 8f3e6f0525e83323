// A small hash router: each route renders one view into #app. Other pages add their own
// routes with zekAddRoute("#/name", render) before or after the first rendering.
(function () {
    var routes = window.zekRoutes || {};
    window.zekRoutes = routes;
    window.zekAddRoute = function (hash, render) {
        routes[hash] = render;
    };
    window.zekAddRoute("", window.renderStartView);
    window.zekAddRoute("#/", window.renderStartView);
    window.zekAddRoute("#/recent/", window.renderRecentView);
    window.zekAddRoute("#/myfile/", window.renderFolderView);
    window.zekAddRoute("#/download", window.renderDownloadView);

    window.zekCurrentRoute = function () {
        var hash = location.hash || "";
        if (routes[hash])
            return hash;
        // "#/recent" and "#/recent/?x" lead to the same view.
        for (var key in routes)
            if (key && hash.indexOf(key.replace(/\/$/, "")) === 0)
                return key;
        return "";
    };

    function show() {
        var app = document.getElementById("app");
        (window.zekLeaveHandlers || []).forEach(function (leave) { leave(); });
        app.textContent = "";
        var render = routes[window.zekCurrentRoute()];
        if (render)
            render(app);
    }
    window.addEventListener("hashchange", show);
    window.applyTheme();
    show();
})();
