// The settings view ("#/setting", "#/setting?tab=about"): the preferences in four sections
// (layout, general, shortcuts, about). Values are read with zekSettingGetData (section number)
// and written one at a time with zekSettingSetValue ({className, setName, value}); any answer
// but "1" shows "设置失败！" and puts the control back. The program picks the section with
// updateCurrentIndex (0 layout, 1 general, 2 shortcuts, 7 about).
(function () {
    var state = { view: null };
    var SECTIONS = [
        { index: 0, name: "布局" },
        { index: 1, name: "常规" },
        { index: 2, name: "快捷键" },
        { index: 7, name: "关于" }
    ];
    var LAYOUTS = ["单页", "单页连续", "双页", "双页连续"];
    var SCALES = [[0, "自动"], [1, "实际大小"], [2, "适合宽度"], [3, "适合高度"], [25, "25%"],
        [50, "50%"], [75, "75%"], [100, "100%"], [125, "125%"], [150, "150%"], [200, "200%"],
        [300, "300%"]];
    var BACKGROUNDS = ["标准", "日间", "夜间", "护眼", "羊皮纸"];
    var APPEARANCES = [[1, "浅色"], [2, "深色"]];
    var PACES = [[0, "从不检查"], [1, "每天"], [2, "每周"], [3, "每月"]];
    var CONVENTIONS = [
        ["isOpenLastFile", "启动时，打开上次会话文档"],
        ["isLastReadTwit", "记住上次阅读位置"],
        ["isCloseMultipleTags", "关闭多个标签时提醒"],
        ["isChooseTextShowToolsBar", "选中文字后弹出浮动工具栏"],
        ["isHandModeChooseText", "手形工具下可选择文字"],
        ["isShowEnglish", "显示英文"],
        ["isShowOpenScreen", "显示启动画面"],
        ["isShowImgToolsBar", "选中图片后弹出浮动工具栏"],
        ["isMouseMidButtonRoll", "鼠标中键滚动页面"]
    ];
    window.zekLeaveHandlers.push(function () { state.view = null; });

    function notice(text) {
        if (state.view)
            state.view.notice.textContent = text;
    }

    // Stores one value; restore puts the control back when the program refuses it.
    function setValue(className, setName, value, restore, done) {
        zekCall("zekSettingSetValue", [{ className: className, setName: setName, value: value }],
            function (answer) {
                if (String(answer) !== "1") {
                    notice("设置失败！");
                    restore();
                } else if (done) {
                    done();
                }
            });
    }

    function row(parent, label, control) {
        var line = el("div", "setting-row");
        line.appendChild(el("label", "", label));
        line.appendChild(control);
        parent.appendChild(line);
        return line;
    }

    function select(options, value, className, setName, done) {
        var box = el("select", "");
        options.forEach(function (o) {
            var option = el("option", "", o[1]);
            option.value = String(o[0]);
            box.appendChild(option);
        });
        box.value = String(value);
        var previous = box.value;
        box.onchange = function () {
            var chosen = box.value;
            setValue(className, setName, Number(chosen), function () { box.value = previous; },
                function () { previous = chosen; if (done) done(Number(chosen)); });
        };
        return box;
    }

    function check(label, value, className, setName) {
        var line = el("label", "setting-check");
        var box = el("input", "");
        box.type = "checkbox";
        box.checked = value === true;
        box.onchange = function () {
            var chosen = box.checked;
            setValue(className, setName, chosen, function () { box.checked = !chosen; });
        };
        line.appendChild(box);
        line.appendChild(el("span", "", label));
        return line;
    }

    function indexed(names) {
        return names.map(function (name, i) { return [i, name]; });
    }

    function renderLayout(body, data) {
        var layout = data.Layout || {};
        var render = data.Render || {};
        body.appendChild(el("h3", "", "默认布局和缩放"));
        row(body, "页面布局", select(indexed(LAYOUTS), layout.pageLayout, "Layout", "pageLayout"));
        row(body, "缩放类型", select(SCALES, layout.scaleMode, "Layout", "scaleMode"));
        body.appendChild(check("双页显示页间空隙", layout.isDoublePageGap, "Layout", "isDoublePageGap"));
        body.appendChild(el("h3", "", "阅读背景"));
        row(body, "背景", select(indexed(BACKGROUNDS), (data.ReadingBG || {}).readingBackground,
            "ReadingBG", "readingBackground"));
        body.appendChild(el("h3", "", "渲染"));
        body.appendChild(check("使用页面高速缓存", render.isPageCache, "Render", "isPageCache"));
        body.appendChild(check("根据系统内存大小决定缓存策略", render.isAutoCache, "Render", "isAutoCache"));
    }

    function renderGeneral(body, data) {
        var tag = data.Tag || {};
        var convention = data.Convention || {};
        body.appendChild(el("h3", "", "外观"));
        row(body, "整体外观", select(APPEARANCES, (data.Apperance || {}).overallAppearance,
            "Apperance", "overallAppearance", function (mode) {
                document.body.classList.toggle("dark", mode === 2);
            }));
        body.appendChild(el("h3", "", "标注"));
        body.appendChild(check("创建标注后弹出浮动工具栏", tag.isTagShowToolsBar, "Tag", "isTagShowToolsBar"));
        var folder = el("button", "link", tag.tagPath || "");
        folder.onclick = function () { zekSend("zekSettingOpenDir", [tag.tagPath || ""]); };
        row(body, "打开标注文件位置", folder);
        body.appendChild(el("h3", "", "常规"));
        CONVENTIONS.forEach(function (c) {
            body.appendChild(check(c[1], convention[c[0]], "Convention", c[0]));
        });
        body.appendChild(el("h3", "", "更新"));
        row(body, "检查更新", select(PACES, (data.Update || {}).checkUpdate, "Update", "checkUpdate"));
        var update = el("button", "", "立即检查更新");
        update.onclick = function () { zekSend("zekSettingCheckUpdate", []); };
        body.appendChild(update);
        body.appendChild(el("h3", "", "文件关联"));
        var assoc = el("button", "", "设为默认阅读器");
        assoc.onclick = function () {
            zekCall("zekSettingFileAssoc", [], function (answer) {
                notice(String(answer) === "true" ? "palimo 已设为默认阅读器。" : "设置失败！");
            });
        };
        body.appendChild(assoc);
        body.appendChild(el("h3", "", "缓存与重置"));
        var clear = el("button", "", "清除缓存");
        clear.onclick = function () { zekSend("zekSettingClearCache", []); };
        var reset = el("button", "", "恢复默认设置");
        reset.onclick = function () { zekSend("zekSettingResetSetup", []); };
        body.appendChild(clear);
        body.appendChild(reset);
    }

    function renderShortcuts(body, data) {
        var keys = data.ShortcutKeys || {};
        var table = el("table", "shortcut-table");
        Object.keys(keys).sort(function (a, b) { return Number(a) - Number(b); })
            .forEach(function (id) {
                var line = el("tr", "");
                line.appendChild(el("td", "", keys[id].name));
                line.appendChild(el("td", "", keys[id].keyname));
                table.appendChild(line);
            });
        body.appendChild(table);
    }

    function renderAbout(body, data) {
        var about = data.AboutPalimo || {};
        body.appendChild(el("h3", "", "palimo"));
        row(body, "当前版本", el("span", "", about.CurrentVersion || ""));
        var help = el("button", "", "帮助文档");
        help.onclick = function () { zekSend("zekSettingOpenHelperPDF", []); };
        body.appendChild(help);
        var box = el("button", "", "关于palimo");
        box.onclick = function () { zekSend("zekSettingShowAbout", []); };
        body.appendChild(box);
    }

    var RENDERERS = { 0: renderLayout, 1: renderGeneral, 2: renderShortcuts, 7: renderAbout };

    function showSection(index) {
        var v = state.view;
        if (!v)
            return;
        if (!RENDERERS[index])
            index = 0;
        v.current = index;
        // The address names the section shown, as the program's about entry asks for it: a
        // reload comes back to it, and the program can tell which section stands.
        if (window.history && window.history.replaceState)
            window.history.replaceState(null, "", "#/setting" + (index === 7 ? "?tab=about" : ""));
        v.tabs.forEach(function (tab) {
            tab.button.classList.toggle("active", tab.index === index);
        });
        zekCall("zekSettingGetData", [index], function (answer) {
            if (!state.view || state.view.current !== index)
                return;
            state.view.body.textContent = "";
            RENDERERS[index](state.view.body, asObject(answer));
        });
    }

    window.updateCurrentIndex = function (index) {
        showSection(Number(index));
    };

    window.toZekClearCache = function (answer) {
        answer = asObject(answer);
        notice(String(answer.message || "") + (answer.status === "true" ? "成功" : "失败"));
        if (state.view)
            showSection(state.view.current);
    };

    window.renderSettingView = function (app) {
        var view = el("div", "view setting-view");
        var v = { root: view, tabs: [], current: 0 };
        var tabs = el("div", "setting-tabs");
        SECTIONS.forEach(function (s) {
            var button = el("button", "", s.name);
            button.onclick = function () { showSection(s.index); };
            tabs.appendChild(button);
            v.tabs.push({ index: s.index, button: button });
        });
        v.notice = el("div", "setting-notice");
        v.body = el("div", "setting-body");
        view.appendChild(tabs);
        view.appendChild(v.notice);
        view.appendChild(v.body);
        app.appendChild(view);
        state.view = v;
        showSection(location.hash.indexOf("tab=about") >= 0 ? 7 : 0);
    };

    window.zekRoutes = window.zekRoutes || {};
    window.zekRoutes["#/setting"] = window.renderSettingView;
})();
