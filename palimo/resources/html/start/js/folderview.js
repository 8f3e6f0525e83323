// The folder view ("#/myfile/"): the common folder the home tab chose, its documents and
// sub-folders with a type filter, entering folders, opening documents and searching the folder.
(function () {
    var types = ["PDF", "ZEK", "EPUB", "VRI", "ZQ", "WEM", "YKT", "OFD"];
    var standardNames = { "Documents": "文档", "Downloads": "下载", "Desktop": "桌面" };
    var state = { view: null, root: "", path: "", system: 0 };
    window.zekLeaveHandlers.push(function () { state.view = null; });

    function size(bytes) {
        if (!bytes)
            return "";
        var units = ["B", "KB", "MB", "GB"];
        var i = 0;
        while (bytes >= 1024 && i < units.length - 1) {
            bytes /= 1024;
            ++i;
        }
        return (i ? bytes.toFixed(1) : bytes) + " " + units[i];
    }

    function date(seconds) {
        var d = new Date(seconds * 1000);
        function two(n) { return (n < 10 ? "0" : "") + n; }
        return d.getFullYear() + "-" + two(d.getMonth() + 1) + "-" + two(d.getDate()) + " " +
               two(d.getHours()) + ":" + two(d.getMinutes());
    }

    function titleOf(path) {
        var name = path.substring(path.replace(/\/+$/, "").lastIndexOf("/") + 1);
        if (path === state.root && state.system === 1 && standardNames[name])
            return standardNames[name];
        return name || path;
    }

    function list() {
        var v = state.view;
        if (!v)
            return;
        var chosen = [];
        v.types.querySelectorAll("input").forEach(function (box) {
            if (box.checked)
                chosen.push("*." + box.value.toLowerCase());
        });
        if (!chosen.length)
            chosen = types.map(function (t) { return "*." + t.toLowerCase(); });
        var request = { path: state.path, extensions: chosen, directory: true };
        zekCall("getContentsFromPath", [JSON.stringify(request)], function (answer) {
            if (!state.view)
                return;
            var rows = Array.isArray(answer) ? answer : asObject(answer);
            v.title.textContent = titleOf(state.path);
            v.up.hidden = state.path === state.root;
            v.body.textContent = "";
            (Array.isArray(rows) ? rows : []).forEach(function (row) {
                var tr = el("tr", "clickable");
                tr.appendChild(el("td", "name", row.displayName));
                tr.appendChild(el("td", "", row.type));
                tr.appendChild(el("td", "", date(row.lastModifiedTime)));
                tr.appendChild(el("td", "", row.type === "文件夹" ? "" : size(row.size)));
                var target = state.path.replace(/\/+$/, "") + "/" + row.realName;
                tr.ondblclick = function () {
                    if (row.type === "文件夹") {
                        state.path = target;
                        list();
                    } else {
                        zekCall("zekOpenLocalFile", [target]);
                    }
                };
                v.body.appendChild(tr);
            });
        });
    }

    window.fetchFolderPath = function () {
        zekCall("getCurrentFolderPath", [], function (answer) {
            answer = asObject(answer);
            state.root = answer.path || "";
            state.path = state.root;
            state.system = answer.isSysFolder;
            list();
        });
    };

    window.renderFolderView = function (app) {
        var view = el("div", "view folder-view");
        var v = { root: view };
        var bar = el("div", "row");
        v.up = el("button", "", "返回上一级");
        v.up.hidden = true;
        v.up.onclick = function () {
            state.path = state.path.replace(/\/+$/, "");
            state.path = state.path.substring(0, state.path.lastIndexOf("/")) || state.root;
            list();
        };
        v.title = el("h2", "folder-title", "");
        bar.appendChild(v.up);
        bar.appendChild(v.title);
        var search = el("button", "", "搜索此文件夹");
        search.onclick = function () { zekCall("requestDocumentSearchOnMyfolder", [state.path]); };
        bar.appendChild(search);
        view.appendChild(bar);
        v.types = el("div", "row");
        v.types.appendChild(el("span", "muted", "文件类型(可多选)"));
        types.forEach(function (type) {
            var label = el("label", "chip");
            var box = el("input");
            box.type = "checkbox";
            box.value = type;
            box.onchange = list;
            label.appendChild(box);
            label.appendChild(document.createTextNode(type));
            v.types.appendChild(label);
        });
        view.appendChild(v.types);
        var table = el("table");
        var head = el("tr");
        ["文件名", "文件类型", "修改时间", "大小"].forEach(function (t) { head.appendChild(el("th", "", t)); });
        table.appendChild(head);
        v.body = el("tbody");
        table.appendChild(v.body);
        view.appendChild(table);
        app.appendChild(view);
        state.view = v;
        // A "fetchFolderPath" sent while the page was still loading is lost: ask at once.
        window.fetchFolderPath();
    };
})();
