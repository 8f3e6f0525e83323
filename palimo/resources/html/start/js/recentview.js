// The recent view ("#/recent/"): the recent documents grouped by date, a filter, the actions
// of each entry and clearing the list.
(function () {
    var state = { view: null, entries: [], cloud: false };
    window.zekLeaveHandlers.push(function () { state.view = null; });

    function dayStart(date) {
        return new Date(date.getFullYear(), date.getMonth(), date.getDate()).getTime();
    }

    // "yyyy-MM-dd hh:mm:ss" in local time to a group name.
    function groupOf(editDate) {
        var parts = String(editDate).split(/[- :]/).map(Number);
        var when = new Date(parts[0], parts[1] - 1, parts[2], parts[3] || 0, parts[4] || 0, parts[5] || 0);
        var today = dayStart(new Date());
        var day = 24 * 3600 * 1000;
        var t = when.getTime();
        if (t >= today)
            return "今天";
        if (t >= today - day)
            return "昨天";
        if (t >= today - 7 * day)
            return "最近7天";
        if (t >= today - 30 * day)
            return "最近1个月";
        return "更早之前";
    }

    function message(text) {
        if (state.view)
            state.view.message.textContent = text || "";
    }

    function folderOf(path) {
        var i = path.lastIndexOf("/");
        return i < 0 ? "" : path.substring(0, i);
    }

    function suffixOf(path) {
        var name = path.substring(path.lastIndexOf("/") + 1);
        var i = name.lastIndexOf(".");
        return i < 0 ? "" : name.substring(i + 1);
    }

    function askRename(entry, proposed) {
        var v = state.view;
        var dialog = el("div", "dialog rename-dialog");
        dialog.appendChild(el("div", "", "重命名"));
        var input = el("input");
        input.type = "text";
        input.value = proposed;
        dialog.appendChild(input);
        var ok = el("button", "ok", "确定");
        var cancel = el("button", "", "取消");
        dialog.appendChild(ok);
        dialog.appendChild(cancel);
        cancel.onclick = function () { dialog.remove(); };
        ok.onclick = function () {
            var suffix = suffixOf(entry.path);
            var target = folderOf(entry.path) + "/" + input.value + (suffix ? "." + suffix : "");
            dialog.remove();
            zekCall("changeFileName", [entry.path, target], function (answer) {
                answer = asObject(answer);
                if (answer.result)
                    load();
                else
                    message(answer.message || "重命名失败！");
            });
        };
        v.root.appendChild(dialog);
        input.focus();
    }

    function actions(entry) {
        var bar = el("span", "row");
        function add(text, act) {
            var button = el("button", "", text);
            button.onclick = function (e) { e.stopPropagation(); act(); };
            bar.appendChild(button);
        }
        add("打开", function () { open(entry); });
        if (entry.isCloud) {
            add("打开云文档位置", function () { zekCall("zekHWCOpenDir", [entry.id]); });
        } else {
            add("打开文件位置", function () { zekCall("zekOpenLocalDir", [entry.path]); });
            add("重命名", function () { askRename(entry, entry.name); });
            add("智能重命名", function () {
                zekCall("autoChangeFileName", [entry.path], function (answer) {
                    answer = asObject(answer);
                    if (answer.result)
                        askRename(entry, answer.data.name);
                    else
                        message("该文档暂不支持智能重命名!");
                });
            });
            if (state.cloud)
                add("上传到云", function () { zekCall("zekHWCUploadfileToCloud", [entry.path, ""]); });
        }
        add("移除", function () {
            var method = entry.isCloud ? "removeCloudRecentFile" : "removeRecentFile";
            zekCall(method, [entry.isCloud ? entry.id : entry.path], function () { load(); });
        });
        return bar;
    }

    function open(entry) {
        var method = entry.isCloud ? "zekHWCOpenFile" : "zekOpenLocalFile";
        zekCall(method, [entry.isCloud ? entry.id : entry.path], function (answer) {
            answer = asObject(answer);
            if (answer.result === false)
                message(answer.errorNo === -1 ? "文档不存在或已被移动、删除！" : "打开失败！");
        });
    }

    function render() {
        var v = state.view;
        if (!v)
            return;
        v.list.textContent = "";
        var filter = v.filter.value.trim().toLowerCase();
        var groups = {};
        var order = ["今天", "昨天", "最近7天", "最近1个月", "更早之前"];
        state.entries.forEach(function (entry) {
            if (filter && String(entry.name).toLowerCase().indexOf(filter) < 0)
                return;
            var group = groupOf(entry.editDate);
            (groups[group] = groups[group] || []).push(entry);
        });
        order.forEach(function (name) {
            if (!groups[name])
                return;
            v.list.appendChild(el("h2", "group", name));
            var list = el("ul", "list");
            groups[name].forEach(function (entry) {
                var item = el("li", "clickable recent-entry");
                item.dataset.id = entry.id;
                item.appendChild(el("span", "name", entry.name));
                item.appendChild(el("span", "muted", entry.type));
                item.appendChild(el("span", "muted", entry.editDate));
                item.appendChild(actions(entry));
                item.ondblclick = function () { open(entry); };
                list.appendChild(item);
            });
            v.list.appendChild(list);
        });
        v.empty.hidden = state.entries.length > 0;
    }

    function show(answer) {
        answer = asObject(answer);
        state.entries = answer.result && answer.data ? (answer.data.recentList || []) : [];
        render();
    }

    function load() {
        zekCall("getLoginHWCloudState", [], function (answer) {
            state.cloud = asObject(answer).state === 1;
            zekCall("updateRecentFilesJsonData", [], show);
        });
    }

    window.changeRecentList = function (answer) { if (state.view) show(answer); };
    window.changeListPosition = function () { if (state.view) load(); };
    window.removeRecentList = function (answer) {
        answer = asObject(answer);
        var id = answer.data ? answer.data.id : answer.id;
        state.entries = state.entries.filter(function (entry) { return entry.id !== id; });
        render();
    };

    window.renderRecentView = function (app) {
        var view = el("div", "view recent-view");
        var v = { root: view };
        var bar = el("div", "row");
        bar.appendChild(el("h2", "", "最近"));
        v.filter = el("input");
        v.filter.type = "text";
        v.filter.placeholder = "搜索...";
        v.filter.oninput = render;
        bar.appendChild(v.filter);
        var clear = el("button", "", "清空列表");
        clear.onclick = function () {
            zekCall("zekClearRecentFiles", [], function (answer) {
                if (asObject(answer).status === "succeed")
                    load();
                else
                    message("清空失败！");
            });
        };
        bar.appendChild(clear);
        view.appendChild(bar);
        v.message = el("div", "message");
        v.list = el("div");
        v.empty = el("div", "muted", "暂无最近文件");
        view.appendChild(v.message);
        view.appendChild(v.list);
        view.appendChild(v.empty);
        app.appendChild(view);
        state.view = v;
        load();
    };
})();
