// The download view ("#/download"): the account's download history. Signed out it shows the
// login panel; signed in it lists the downloads of the chosen period. The history comes from
// the address the program configures for it (the setting "Services/downloadHistoryUrl",
// asked through zekGetDownloadHistory); without one the list stays empty.
(function () {
    var state = { view: null, period: "week" };
    window.zekLeaveHandlers.push(function () { state.view = null; });

    function showLogin() {
        var v = state.view;
        v.list.textContent = "";
        v.login.hidden = false;
        v.content.hidden = true;
    }

    function loadList() {
        var v = state.view;
        v.login.hidden = true;
        v.content.hidden = false;
        v.list.textContent = "";
        zekCall("zekGetDownloadHistory", [state.period], function (answer) {
            if (!state.view)
                return;
            answer = asObject(answer);
            var rows = answer.list || [];
            rows.forEach(function (row) {
                var item = el("li", "");
                item.appendChild(el("span", "", row.title));
                item.appendChild(el("span", "muted", row.date));
                v.list.appendChild(item);
            });
            v.empty.hidden = rows.length > 0;
        });
    }

    window.handleLoginZek = function (answer) {
        if (!state.view)
            return;
        if (answer === true || answer === "true")
            loadList();
        else
            showLogin();
    };

    window.downloadLoginChanged = function (answer) {
        if (!state.view)
            return;
        if (asObject(answer).login === 1)
            loadList();
        else
            showLogin();
    };

    window.renderDownloadView = function (app) {
        var view = el("div", "view download-view");
        var v = { root: view };
        v.login = el("div", "panel");
        v.login.appendChild(el("div", "", "登录后查看下载记录"));
        var login = el("button", "", "登录");
        login.onclick = function () { zekSend("zekMireloLogin", ["handleLoginZek"]); };
        v.login.appendChild(login);
        v.content = el("div");
        var bar = el("div", "row");
        bar.appendChild(el("h2", "", "我的下载"));
        var period = el("select");
        [["week", "最近一周"], ["month", "最近一个月"], ["year", "最近一年"]].forEach(function (pair) {
            var option = el("option", "", pair[1]);
            option.value = pair[0];
            period.appendChild(option);
        });
        period.onchange = function () { state.period = period.value; loadList(); };
        bar.appendChild(period);
        v.content.appendChild(bar);
        v.list = el("ul", "list");
        v.empty = el("div", "muted", "暂无数据");
        v.content.appendChild(v.list);
        v.content.appendChild(v.empty);
        view.appendChild(v.login);
        view.appendChild(v.content);
        app.appendChild(view);
        state.view = v;
        zekCall("zekCheckMireloLogin", [], function (answer) {
            if (state.view)
                window.handleLoginZek(answer);
        });
    };
})();
