/*
 * Builds the whole dialog in code and fills it from the counts once, during construction; the
 * pointer is not kept, so later changes to the counts do not show. A fixed table pairs each
 * caption with the value at the same index. The title frame is built in both modes but stays
 * visible only when frameless, where its move requests shift the window. Both buttons just close
 * the dialog.
 */
#include "tools/wordcount/wordcountdialog.h"

#include "foundation/widgets/frame/movementframe.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Starts from the label's current font and changes only the size; name becomes the object name,
// for lookup and stylesheets.
QLabel* label(const QString& text, const char* name, int pointSize, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    QFont font = l->font();
    font.setPointSize(pointSize);
    l->setFont(font);
    return l;
}

struct CountRow {
    const char* caption;
    const char* captionName;
    const char* valueName;
};

// Row i shows values[i], so this order must match WordCounts: row 2, 字符数(计空格), shows values[2]. A
// new row also needs a larger values array, a higher loop bound and a later grid row for the
// button, which sits in row 8.
const CountRow kRows[8] = {
    {"页数", "label", "label_pageNo"},
    {"字数", "label_2", "label_wordNo"},
    {"字符数(计空格)", "label_3", "label_cNoSp"},
    {"字符数(不计空格)", "label_4", "label_cNoNSp"},
    {"中文字数", "label_5", "label_cnNo"},
    {"非中文字数", "label_6", "label_nocnNo"},
    {"行数", "label_7", "label_lineNo"},
    {"标点符号数", "label_8", "label_pucNo"},
};

} // namespace

WordCountDialog::WordCountDialog(const WordCounts* counts, QWidget* parent, bool frameless)
    : QDialog(parent) {
    setObjectName(QStringLiteral("WordCountDialog"));
    setWindowTitle(QStringLiteral("字数统计"));
    resize(320, 392);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* title = new MovementFrame(this);
    title->setObjectName(QStringLiteral("frame_title"));
    title->setFrameShape(QFrame::StyledPanel);
    title->setFrameShadow(QFrame::Raised);
    title->setMaximumHeight(40);
    auto* titleLayout = new QHBoxLayout(title);
    QLabel* titleLabel = label(QStringLiteral("字数统计"), "label_title", 14, title);
    titleLabel->setFixedHeight(30);
    titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto* close = new QPushButton(title);
    close->setObjectName(QStringLiteral("ptn_close"));
    close->setFixedSize(20, 20);
    titleLayout->addWidget(titleLabel);
    titleLayout->addStretch();
    titleLayout->addWidget(close);
    layout->addWidget(title);

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(20, 10, 20, 10);
    QLabel* total = label(QStringLiteral("统计信息"), "label_totalinfo", 13, frame);
    total->setMaximumHeight(20);
    frameLayout->addWidget(total);
    auto* grid = new QGridLayout;
    grid->setContentsMargins(10, 10, 10, 10);
    for (int i = 0; i < 8; ++i) {
        // The captions are narrow UTF-8 literals, hence fromUtf8. With null counts the value
        // beside each caption is 0.
        grid->addWidget(label(QString::fromUtf8(kRows[i].caption), kRows[i].captionName, 14, frame), i, 0);
        // QString::number: no digit grouping, a minus sign for negative values.
        QLabel* value = label(QString::number(counts ? counts->values[i] : 0), kRows[i].valueName, 12, frame);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(value, i, 1);
    }
    auto* ok = new QPushButton(QStringLiteral("确定"), frame);
    ok->setObjectName(QStringLiteral("ptn_ok"));
    ok->setFixedSize(100, 44);
    grid->addWidget(ok, 8, 1);
    frameLayout->addLayout(grid);
    layout->addWidget(frame);

    // Connected by hand, as nothing here calls connectSlotsByName; adding that call would run each
    // slot twice per click, because the names match its pattern.
    connect(ok, &QPushButton::clicked, this, &WordCountDialog::on_ptn_ok_clicked);
    connect(close, &QPushButton::clicked, this, &WordCountDialog::on_ptn_close_clicked);
    if (frameless) {
        setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
        // dx and dy are offsets from the current place, so the size stays the same.
        connect(title, &MovementFrame::requestMove, this, [this](int dx, int dy) {
            QRect area = geometry();
            area.translate(dx, dy);
            setGeometry(area);
        });
    } else {
        // The window keeps its default frame in this mode, and that frame's title bar takes over.
        title->hide();
    }
    setAttribute(Qt::WA_StyledBackground);
}

// Closing a visible dialog goes through reject(), so exec() returns Rejected for this button as
// well.
void WordCountDialog::on_ptn_ok_clicked() {
    close();
}

void WordCountDialog::on_ptn_close_clicked() {
    close();
}
