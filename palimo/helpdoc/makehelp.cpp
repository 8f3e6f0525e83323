// Writes the reader's short help manual as a PDF: makehelp <output.pdf>. The text is ours; the
// pages are A4 with the Chinese interface font. Exit code 0 on success, 1 on any failure.
#include <QFont>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>
#include <QTextOption>

namespace {
struct Section {
    const char* heading;
    const char* body;
};

// Printed in array order; a new entry needs no other change, since main measures each section and
// breaks pages itself. The bytes are decoded as UTF-8.
const Section kSections[] = {
    {"palimo 使用帮助", "palimo 是一款学术文献阅读器。本手册简要说明打开文档、阅读、标注和设置的方法。"},
    {"打开文档", "点击“文件”菜单中的“打开”，或把文档拖入窗口，即可打开 PDF、EPUB 等文档。"
                 "最近打开的文档显示在首页的“最近”列表中。"},
    {"阅读", "在“视图”中可以选择单页、双页和连续滚动，调整缩放比例，并从“阅读背景”菜单选择"
             "标准、日间、夜间、护眼或羊皮纸背景。按 F11 进入全屏。"},
    {"标注", "选中文字后可以高亮、下划线、波浪线或删除线；也可以添加矩形、直线、曲线、马克笔和"
             "便签。标注保存在“文档/Vosk/palimo/note”文件夹中，请勿修改该文件夹名称。"},
    {"偏好设置", "点击标题栏的设置按钮，选择“偏好设置”，可以修改默认布局和缩放、阅读背景、外观、"
                 "启动选项和检查更新的频率；“恢复默认设置”把所有选项恢复为初始值。"},
    {"快捷键", "偏好设置中的“快捷键”一页列出全部快捷键，例如 Ctrl+H 手形工具、Ctrl+R 选择工具、"
               "Esc 返回选择工具。"},
};
} // namespace

int main(int argc, char** argv) {
    // Fonts need a running QGuiApplication, so it is made before the writer, the painter and the
    // QFont objects.
    QGuiApplication app(argc, argv);
    if (argc < 2)
        return 1;
    QPdfWriter writer(QString::fromLocal8Bit(argv[1]));
    writer.setTitle(QStringLiteral("palimo 使用帮助"));
    writer.setCreator(QStringLiteral("palimo"));
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    // Set before the painter begins, because it fixes the unit of all coordinates below at 1/300
    // inch: the gap of 80 after a section is about 6.8 mm. Font sizes are in points and do not
    // depend on it.
    writer.setResolution(300);
    QPainter painter;
    if (!painter.begin(&writer))
        return 1;
    const QRect page = painter.viewport();
    QFont heading(QStringLiteral("WenQuanYi Zen Hei"), 16, QFont::Bold);
    QFont body(QStringLiteral("WenQuanYi Zen Hei"), 11);
    QTextOption wrap;
    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    int y = 0;
    for (const Section& s : kSections) {
        painter.setFont(heading);
        const QString title = QString::fromUtf8(s.heading);
        // Measuring uses the painter's current font, so the heading font must be set before this
        // call and the body font before the next.
        const QRectF titleRect = painter.boundingRect(QRectF(0, y, page.width(), page.height()),
                                                      title, wrap);
        painter.setFont(body);
        const QString text = QString::fromUtf8(s.body);
        const QRectF textRect = painter.boundingRect(
            QRectF(0, y + titleRect.height(), page.width(), page.height()), text, wrap);
        // A section moves to a new page as a whole: on a page about 3035 units high, one from 2800
        // to 3190 does not fit. With y at 0 a new page would gain no room and only leave a blank
        // one, so an overlong section is drawn where it is. The measured heights stay valid
        // because they depend on the width, not on y.
        if (y > 0 && textRect.bottom() > page.height()) {
            writer.newPage();
            y = 0;
        }
        painter.setFont(heading);
        painter.drawText(QRectF(0, y, page.width(), titleRect.height()), title, wrap);
        y += int(titleRect.height()) + 20;
        painter.setFont(body);
        const QRectF drawn(0, y, page.width(), textRect.height());
        painter.drawText(drawn, text, wrap);
        y += int(textRect.height()) + 80;
    }
    return painter.end() ? 0 : 1;
}
