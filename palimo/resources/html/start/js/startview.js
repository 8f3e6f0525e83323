// The start view: search box (local documents or the literature portal), search history,
// quick entries, the latest documents and the document tools.
(function () {
    var conditionKeys = [
        ["COND_SCAN", "包含扫描件"], ["COND_ONLY_NOTE", "仅查找标注"],
        ["COND_CASE", "区分大小写"], ["COND_FULLAndHALF", "区分全半角"],
        ["COND_ONLY_Title", "仅查找文件名"], ["COND_CATALOG", "包含目录"],
        ["COND_NOTE", "包含标注"]
    ];
    // searchId numbers the local searches: a notice that names another search than the newest
    // one was on its way before that search started and is dropped.
    // splitEnabled: the program has a document to split (it says so as the page shows).
    var state = { view: null, portalUrl: "", location: "文档", searchId: 0, splitEnabled: false };
    window.zekLeaveHandlers.push(function () { state.view = null; });

    function history(type, limit, handler) {
        var request = { type: "select", tables: ["searchHistory"], fields: ["id", "itemInfo", "type"],
                        cond: "type=" + type + " ORDER BY timestamp DESC LIMIT " + limit };
        zekCall("executeSqlToJs", [JSON.stringify(request)], function (answer) {
            answer = asObject(answer);
            handler(answer.status === 200 ? (answer.sets || []) : []);
        });
    }

    function remember(text, type) {
        var request = { type: "insertOrUpdate", tables: ["searchHistory"],
                        fields: ["itemInfo", "type", "timestamp"],
                        values: [text, type, Math.floor(Date.now() / 1000)],
                        cond: "itemInfo=" + sqlText(text) + " AND type=" + type };
        zekCall("executeSqlToJs", [JSON.stringify(request)], function () { loadHistory(); });
    }

    function clearHistory(type) {
        var request = { type: "delete", tables: ["searchHistory"], cond: "type = " + type };
        zekCall("executeSqlToJs", [JSON.stringify(request)], function () { loadHistory(); });
    }

    function removeLocation(id) {
        var request = { type: "delete", tables: ["searchHistory"], cond: "id = " + Number(id) };
        zekCall("executeSqlToJs", [JSON.stringify(request)], function () { loadHistory(); });
    }

    function loadHistory() {
        var v = state.view;
        if (!v)
            return;
        history(1, 12, function (rows) {
            v.words.textContent = "";
            rows.forEach(function (row) {
                var chip = el("span", "chip word", row.itemInfo);
                chip.onclick = function () { v.input.value = row.itemInfo; };
                v.words.appendChild(chip);
            });
            if (rows.length) {
                var clear = el("button", "", "清空");
                clear.onclick = function () { clearHistory(1); };
                v.words.appendChild(clear);
            }
        });
        history(2, 10, function (rows) {
            v.locations.textContent = "";
            v.locations.appendChild(el("span", "muted", "历史位置"));
            rows.forEach(function (row) {
                var chip = el("span", "chip location", row.itemInfo);
                chip.onclick = function () { setLocation(row.itemInfo); };
                var remove = el("button", "", "×");
                remove.onclick = function (e) { e.stopPropagation(); removeLocation(row.id); };
                chip.appendChild(remove);
                v.locations.appendChild(chip);
            });
            var custom = el("button", "", "自定义查找位置…");
            custom.onclick = function () {
                zekCall("selectSearchPath", [], function (answer) {
                    answer = asObject(answer);
                    if (answer.status === "succeed" && answer.folderPath)
                        setLocation(answer.folderPath);
                });
            };
            v.locations.appendChild(custom);
        });
    }

    function setLocation(path) {
        state.location = path;
        if (state.view)
            state.view.locationText.textContent = path;
    }

    function conditions() {
        var first = {}, second = {};
        conditionKeys.forEach(function (pair, i) {
            var box = state.view.boxes[pair[0]];
            (i < 2 ? first : second)[pair[0]] = !!(box && box.checked);
        });
        return [first, second];
    }

    function startLocalSearch(word) {
        var v = state.view;
        v.results.textContent = "";
        v.errors.textContent = "";
        v.progress.textContent = "正在搜索…";
        remember(word, 1);
        remember(state.location, 2);
        state.searchId += 1;
        var request = { search: true, conditions: conditions(), searchPath: state.location,
                        keyWords: word, searchId: state.searchId };
        zekCall("localDocumentSearch", [JSON.stringify(request)]);
    }

    function search() {
        var v = state.view;
        var word = v.input.value.trim();
        if (!word)
            return;
        if (v.target.value === "local") {
            startLocalSearch(word);
            return;
        }
        remember(word, 1);
        if (state.portalUrl)
            zekSend("zekOpenUrlInBrowser",
                    [state.portalUrl + (state.portalUrl.indexOf("?") < 0 ? "?" : "&") +
                     "kw=" + encodeURIComponent(word)]);
    }

    // Text with "<H>" and "</H>" around the hits, shown as text with marked hits.
    function markedText(text) {
        var span = el("span");
        String(text || "").split(/(<H>|<\/H>)/).reduce(function (inHit, part) {
            if (part === "<H>")
                return true;
            if (part === "</H>")
                return false;
            span.appendChild(inHit ? el("mark", "", part) : document.createTextNode(part));
            return inHit;
        }, false);
        return span;
    }

    function olderSearch(answer) {
        return answer.searchId !== undefined && answer.searchId !== state.searchId;
    }

    window.toZekUpdateSearchingItem = function (answer) {
        answer = asObject(answer);
        if (state.view && !olderSearch(answer))
            state.view.progress.textContent = "正在搜索：" + (answer.filename || "");
    };

    window.toZekupdateSearchResult = function (answer) {
        answer = asObject(answer);
        if (!state.view || olderSearch(answer))
            return;
        var block = el("div", "result");
        block.appendChild(el("div", "", answer.filename + "（" + answer.count + "）"));
        block.appendChild(el("div", "muted", answer.location));
        (answer.instanceItems || []).forEach(function (item) {
            var hit = el("div", "hit");
            if (item.page)
                hit.appendChild(el("span", "muted", "第" + item.page + "页 "));
            hit.appendChild(markedText(item.surroundingText));
            hit.onclick = function () { zekSend("jumpToResultDetail", [item.id]); };
            block.appendChild(hit);
        });
        state.view.results.appendChild(block);
    };

    window.toZekfinishSearching = function (answer) {
        answer = asObject(answer);
        if (!state.view || olderSearch(answer))
            return;
        state.view.progress.textContent = "搜索完成";
        var list = state.view.errors;
        list.textContent = "";
        if (answer.errorCount > 0) {
            list.appendChild(el("div", "message", "以下文档无法搜索："));
            (answer.errorList || []).forEach(function (e) {
                list.appendChild(el("div", "muted", e.title + " — " + e.location));
            });
        }
    };

    // 拆分文档 works on a document: without one it stands greyed, as the ribbon's document
    // buttons do.
    function showSplitState() {
        if (state.view && state.view.split)
            state.view.split.disabled = !state.splitEnabled;
    }

    window.toZekSplitDocumentEnabled = function (enabled) {
        state.splitEnabled = enabled === true || enabled === "true";
        showSplitState();
    };

    window.toZekselectedLocation = function (answer) {
        answer = asObject(answer);
        if (!state.view)
            return;
        var v = state.view;
        v.target.value = "local";
        (answer.conditions || []).forEach(function (group) {
            for (var key in group)
                if (v.boxes[key])
                    v.boxes[key].checked = group[key] === true;
        });
        var path = answer.searchPath;
        setLocation(Array.isArray(path) ? path.join(",") : (path || state.location));
        v.input.value = answer.keyWords || "";
        if (answer.search === true && v.input.value.trim())
            startLocalSearch(v.input.value.trim());
    };

    function loadQuickEntries() {
        zekCall("getEncapQuickEntries", [], function (answer) {
            var v = state.view;
            answer = asObject(answer);
            if (!v || !answer.result)
                return;
            var entries = answer.entryList || [];
            entries.sort(function (a, b) { return a.id < b.id ? -1 : 1; });
            state.portalUrl = entries.length ? entries[0].url : "";
            v.quick.textContent = "";
            v.manage.textContent = "";
            entries.forEach(function (entry) {
                if (entry.isCheck === 1) {
                    var link = el("span", "chip quick", entry.name);
                    link.onclick = function () { zekSend("zekOpenUrlInBrowser", [entry.url]); };
                    v.quick.appendChild(link);
                }
                var label = el("label", "chip");
                var box = el("input");
                box.type = "checkbox";
                box.checked = entry.isCheck === 1;
                box.dataset.id = entry.id;
                box.dataset.was = entry.isCheck === 1 ? "1" : "0";
                label.appendChild(box);
                label.appendChild(document.createTextNode(entry.name));
                v.manage.appendChild(label);
            });
            var save = el("button", "", "保存");
            save.onclick = function () {
                var add = [], remove = [];
                v.manage.querySelectorAll("input").forEach(function (box) {
                    if (box.checked && box.dataset.was === "0")
                        add.push(box.dataset.id);
                    if (!box.checked && box.dataset.was === "1")
                        remove.push(box.dataset.id);
                });
                zekCall("zekUpdateQuickEntryOnStart", [add, remove], function () {
                    v.manage.hidden = true;
                    loadQuickEntries();
                });
            };
            v.manage.appendChild(save);
        });
    }

    function openAnswer(answer) {
        answer = asObject(answer);
        if (state.view && answer.result === false)
            state.view.recentMessage.textContent =
                answer.errorNo === -1 ? "文档不存在或已被移动、删除！" : "打开失败！";
    }

    function loadRecent() {
        zekCall("getRecentFilesByNum", [10], function (answer) {
            var v = state.view;
            if (!v)
                return;
            answer = asObject(answer);
            // The message answers the user's last click and stays until the next one: a reload
            // (another document opened, the sign-in changed) may land after it.
            v.recent.textContent = "";
            (answer.recentList || []).forEach(function (entry) {
                var item = el("li", "clickable recent-entry");
                item.appendChild(el("span", "", entry.fileName));
                item.appendChild(el("span", "muted", entry.type));
                item.appendChild(el("span", "muted", entry.date));
                if (entry.isCloud)
                    item.appendChild(el("span", "muted", "云文档"));
                item.onclick = function () {
                    v.recentMessage.textContent = "";
                    if (entry.isCloud)
                        zekCall("zekHWCOpenFile", [entry.id], openAnswer);
                    else
                        zekCall("zekOpenFileOnStart", [entry.id], openAnswer);
                };
                v.recent.appendChild(item);
            });
            if (!(answer.recentList || []).length)
                v.recent.appendChild(el("li", "muted", "暂无最近文件"));
        });
    }

    window.updateRecentList = function () { if (state.view) loadRecent(); };
    window.toZekloginStateChanged = function (answer) {
        if (state.view)
            loadRecent();
        if (window.downloadLoginChanged)
            window.downloadLoginChanged(answer);
    };

    window.renderStartView = function (app) {
        var view = el("div", "view start-view");
        var v = { boxes: {} };
        var bar = el("div", "row");
        v.target = el("select");
        [["local", "本地文档"], ["portal", "中国Mirelo"]].forEach(function (pair) {
            var option = el("option", "", pair[1]);
            option.value = pair[0];
            v.target.appendChild(option);
        });
        v.input = el("input");
        v.input.type = "text";
        v.input.id = "searchInput";
        v.input.onkeydown = function (e) { if (e.key === "Enter") search(); };
        var go = el("button", "", "搜索");
        go.id = "searchButton";
        go.onclick = search;
        var more = el("button", "", "更多设置");
        bar.appendChild(v.target);
        bar.appendChild(v.input);
        bar.appendChild(go);
        bar.appendChild(more);
        view.appendChild(bar);
        var settings = el("div", "panel");
        settings.hidden = true;
        more.onclick = function () { settings.hidden = !settings.hidden; };
        conditionKeys.forEach(function (pair) {
            var label = el("label", "chip");
            var box = el("input");
            box.type = "checkbox";
            v.boxes[pair[0]] = box;
            label.appendChild(box);
            label.appendChild(document.createTextNode(pair[1]));
            settings.appendChild(label);
        });
        view.appendChild(settings);
        var where = el("div", "row");
        where.appendChild(el("span", "muted", "查找位置："));
        v.locationText = el("span", "", state.location);
        where.appendChild(v.locationText);
        view.appendChild(where);
        v.locations = el("div", "row");
        v.words = el("div", "row words");
        view.appendChild(v.locations);
        view.appendChild(v.words);
        v.progress = el("div", "muted progress");
        v.results = el("div", "results");
        v.errors = el("div");
        view.appendChild(v.progress);
        view.appendChild(v.results);
        view.appendChild(v.errors);

        var quickTitle = el("div", "row");
        quickTitle.appendChild(el("h2", "", "快捷入口"));
        var manageButton = el("button", "", "管理快捷入口");
        quickTitle.appendChild(manageButton);
        view.appendChild(quickTitle);
        v.quick = el("div", "row quick-list");
        v.manage = el("div", "panel");
        v.manage.hidden = true;
        manageButton.onclick = function () { v.manage.hidden = !v.manage.hidden; };
        view.appendChild(v.quick);
        view.appendChild(v.manage);

        var tools = el("div", "row");
        [["打开文件", "zekSelectLocalFileToOpen"], ["合并文档", "zekMmergeDocuments"],
         ["拆分文档", "zekSplitDocument"]].forEach(function (pair) {
            var button = el("button", "", pair[0]);
            button.onclick = function () { zekCall(pair[1], []); };
            tools.appendChild(button);
            if (pair[1] === "zekSplitDocument")
                v.split = button;
        });
        view.appendChild(tools);
        view.appendChild(el("h2", "", "最近的文件"));
        v.recentMessage = el("div", "message");
        v.recent = el("ul", "list recent-list");
        view.appendChild(v.recentMessage);
        view.appendChild(v.recent);
        app.appendChild(view);
        state.view = v;
        showSplitState();
        loadHistory();
        loadQuickEntries();
        loadRecent();
    };
})();
