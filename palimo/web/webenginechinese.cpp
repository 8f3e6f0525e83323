/*
 * Looks up Chinese texts for Qt WebEngine in two fixed tables, one for each translation context.
 * The context picks the table and the source text is the key, so an entry is found only if its
 * English matches Qt's text exactly. Anything else yields a null string, which lets Qt go on to
 * the next translator and in the end show the source text.
 */
#include "web/webenginechinese.h"

#include <QHash>
#include <QLatin1String>

namespace {

struct Entry {
    const char* source;
    const char* chinese;
};

// RenderViewContextMenuQt: the page context menu; QWebEnginePage: the page's other actions.
const Entry kMenu[] = {
    {"Back", "后退"},
    {"Forward", "前进"},
    {"Reload", "重新加载"},
    {"Cut", "剪切"},
    {"Copy", "复制"},
    {"Paste", "粘贴"},
    {"Undo", "撤销"},
    {"Redo", "重做"},
    {"Select all", "全选"},
    {"Paste and match style", "粘贴并匹配样式"},
    {"Open link in new window", "在新窗口中打开链接"},
    {"Open link in new tab", "在新标签页中打开链接"},
    {"Copy link address", "复制链接地址"},
    {"Save link", "保存链接"},
    {"Copy image", "复制图片"},
    {"Copy image address", "复制图片地址"},
    {"Save image", "保存图片"},
    {"Copy media address", "复制媒体地址"},
    {"Save media", "保存媒体"},
    {"Show controls", "显示控件"},
    {"Loop", "循环播放"},
    {"Save page", "保存网页"},
    {"View page source", "查看网页源代码"},
    {"Inspect", "检查"},
    {"Exit full screen", "退出全屏"},
};

// A text counts only under its own context: "Stop" is found for QWebEnginePage but not for
// RenderViewContextMenuQt.
const Entry kPage[] = {
    {"Stop", "停止"},
    {"Reload and Bypass Cache", "忽略缓存重新加载"},
    {"Open link in this window", "在此窗口中打开链接"},
    {"Open link in new background tab", "在新的后台标签页中打开链接"},
    {"Toggle Play/Pause", "播放/暂停"},
    {"Toggle Mute", "静音/取消静音"},
    {"Unselect", "取消选择"},
    {"Close Page", "关闭网页"},
    {"Select folder to upload", "选择要上传的文件夹"},
    {"Are you sure you want to leave this page? Changes that you made may not be saved.",
     "确定要离开此网页吗？您所做的更改可能不会保存。"},
};

using Table = QHash<QString, QString>;

// The source is read as Latin-1, so it must stay plain ASCII; the Chinese is UTF-8. If a source
// were listed twice, the later entry would win.
Table makeTable(const Entry* begin, const Entry* end) {
    Table table;
    for (const Entry* e = begin; e != end; ++e)
        table.insert(QLatin1String(e->source), QString::fromUtf8(e->chinese));
    return table;
}

} // namespace

QString WebEngineChineseTranslator::translate(const char* context, const char* sourceText,
                                              const char*, int) const {
    // Built on the first call and only read afterwards; C++ makes the initialisation of local
    // statics thread-safe.
    static const Table menu = makeTable(std::begin(kMenu), std::end(kMenu));
    static const Table page = makeTable(std::begin(kPage), std::end(kPage));
    if (!context || !sourceText)
        return QString();
    const QLatin1String name(context);
    const Table* table = name == QLatin1String("RenderViewContextMenuQt") ? &menu
                         : name == QLatin1String("QWebEnginePage")        ? &page
                                                                          : nullptr;
    return table ? table->value(QString::fromUtf8(sourceText)) : QString();
}
