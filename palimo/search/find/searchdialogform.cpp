// SearchDialog: the form, its connections, the option rules and the scope-dependent widgets.
#include "search/find/searchdialog.h"

#include "document/widgets/lineeditwithpaste.h"
#include "foundation/dialogs/shareddialogs.h"
#include "foundation/widgets/themehelper.h"
#include "search/find/contentfinder.h"
#include "search/find/mycombobox.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMovie>
#include <QPushButton>
#include <QSpacerItem>
#include <QStandardPaths>
#include <QStyle>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Shared by the scope box, the keyword field and the search button, so the field and the button
// beside it line up.
constexpr int kRowHeight = 38;

// Sets the object name and hands the same pointer back, so a widget is created, named and stored
// in one statement. The names are lookup keys: the dialog tests find these widgets with findChild,
// so renaming one here breaks its lookup there. The name is read as Latin-1.
template <class W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The parent owns the box; the caller only keeps a pointer.
QCheckBox* checkBox(const char* name, const QString& text, QWidget* parent)
{
    auto* box = named(new QCheckBox(text, parent), name);
    return box;
}
} // namespace

// Creates the widgets and stacks them in one vertical layout, so the order of the statements is
// the order on screen. It has to run before connectForm, which uses these pointers as senders and
// receivers. Widgets for different scopes and states are all created here; setScopeWidgetsVisible
// and setSearching later choose which of them show.
void SearchDialog::buildForm()
{
    setWindowTitle(tr("查找"));
    resize(325, 890);
    setMinimumWidth(325);
    m_layout = new QVBoxLayout(this);

    auto* titleRow = new QHBoxLayout;
    m_title = named(new QLabel(tr("查找"), this), "label_search");
    m_close = named(new QPushButton(this), "pushButton_close");
    m_close->setIcon(ThemeHelper::themedIcon(QStringLiteral("print_close.png")));
    m_close->setFocusPolicy(Qt::NoFocus);
    titleRow->addWidget(m_title);
    titleRow->addStretch();
    titleRow->addWidget(m_close);
    m_layout->addLayout(titleRow);

    m_scopeBox = named(new MyComboBox(this), "comboBox");
    m_scopeBox->setView(new QListView(m_scopeBox));
    // The position in this list is the scope number used elsewhere: 0 is the active document, 1
    // all open documents, 2 a local folder. Reordering the entries means changing the comparisons
    // in setScopeWidgetsVisible too.
    m_scopeBox->addItems({tr("当前活动文档"), tr("所有打开的文档"), tr("本地文件夹")});
    m_scopeBox->setCurrentIndex(0);
    m_scopeBox->setFixedHeight(kRowHeight);
    m_layout->addWidget(m_scopeBox);

    auto* inputRow = new QHBoxLayout;
    // No context menu and no word selection on a double click: the keyword is typed or pasted.
    m_input = named(new lineeditwithpaste(this), "lineEdit");
    m_input->setFixedHeight(kRowHeight);
    m_input->setPlaceholderText(tr("请输入查找内容..."));
    // The line edit owns the returned action; the pointer is kept so that connectForm can attach
    // the clearing to it.
    m_clearAction = m_input->addAction(ThemeHelper::themedIcon(QStringLiteral("clear_search.png")),
                                       QLineEdit::TrailingPosition);
    m_searchButton = named(new QPushButton(tr("查找"), this), "pushButton_search");
    m_searchButton->setFixedHeight(kRowHeight);
    inputRow->addWidget(m_input, 1);
    inputRow->addWidget(m_searchButton);
    m_layout->addLayout(inputRow);

    auto* folderRow = new QHBoxLayout;
    m_folderLabel = named(new QLabel(this), "localSearchLabel");
    // A folder name may contain characters such as < or &. As plain text they are shown as they
    // are and not read as markup.
    m_folderLabel->setTextFormat(Qt::PlainText);
    m_folderLabel->setFrameShape(QFrame::Box);
    m_folderButton = named(new QPushButton(tr("浏览"), this), "localSearchPushButton");
    folderRow->addWidget(m_folderLabel, 1);
    folderRow->addWidget(m_folderButton);
    m_layout->addLayout(folderRow);

    auto* options = new QVBoxLayout;
    options->setSpacing(10);
    m_scan = checkBox("scan_checkBox", tr("包含扫描件"), this);
    m_onlyNote = checkBox("onlyNote_checkBox", tr("仅查找标注"), this);
    m_matchCase = checkBox("checkBox", tr("区分大小写"), this);
    m_width = checkBox("checkBox_2", tr("区分全半角"), this);
    m_fileName = checkBox("filename_checkBox", tr("仅查找文件名"), this);
    m_catalog = checkBox("dir_checkBox", tr("包含目录"), this);
    m_includeNote = checkBox("includeNote_checkBox", tr("包含标注"), this);
    // Stored as text, not as a bool, because style sheet selectors compare property values as
    // strings. The rule for m_onlyNote switches it between "true" and "false".
    m_includeNote->setProperty("isCheckable", "true");
    for (QCheckBox* box :
         {m_scan, m_onlyNote, m_matchCase, m_width, m_fileName, m_catalog, m_includeNote})
        options->addWidget(box);
    m_layout->addLayout(options);
    m_scopeSpacer = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_layout->addItem(m_scopeSpacer);

    auto* searchingRow = new QHBoxLayout;
    m_searchingLabel = named(new QLabel(tr("正在查找..."), this), "label_searching");
    m_stop = named(new QPushButton(tr("停止"), this), "pushButton_stop");
    m_stop->setFixedSize(64, 30);
    searchingRow->addWidget(m_searchingLabel);
    searchingRow->addStretch();
    searchingRow->addWidget(m_stop);
    m_layout->addLayout(searchingRow);

    m_progress = named(new QWidget(this), "progressWidget");
    auto* progressRow = new QHBoxLayout(m_progress);
    progressRow->setContentsMargins(0, 0, 0, 0);
    m_progressText = named(new QLabel(m_progress), "textLabel");
    m_progressText->setTextFormat(Qt::PlainText);
    m_progressGif = named(new QLabel(m_progress), "gifLabel");
    // QLabel::setMovie does not take ownership, so the dialog is the parent that deletes the
    // movie. Nothing plays yet at this point.
    m_movie = new QMovie(ThemeHelper::picPath() + "progress_flow.gif", QByteArray(), this);
    m_progressGif->setMovie(m_movie);
    progressRow->addWidget(m_progressText, 1);
    progressRow->addWidget(m_progressGif);
    m_layout->addWidget(m_progress);

    auto* summaryRow = new QHBoxLayout;
    m_summary = named(new QLabel(tr("查找结果："), this), "label_searchResult");
    m_prev = named(new QPushButton(this), "pushButton_left");
    m_next = named(new QPushButton(this), "pushButton_right");
    // Without focus on these buttons, stepping through the hits by mouse leaves the keyboard focus
    // where it was, for example in the keyword field.
    for (QPushButton* button : {m_prev, m_next}) {
        button->setMaximumSize(25, 25);
        button->setFocusPolicy(Qt::NoFocus);
    }
    m_prev->setText(QStringLiteral("<"));
    m_next->setText(QStringLiteral(">"));
    summaryRow->addWidget(m_summary, 1);
    summaryRow->addWidget(m_prev);
    summaryRow->addWidget(m_next);
    m_layout->addLayout(summaryRow);

    m_tree = named(new QTreeWidget(this), "treeWidget");
    m_tree->setColumnCount(2);
    m_tree->setHeaderHidden(true);
    m_tree->setFrameShape(QFrame::NoFrame);
    m_tree->setIndentation(10);
    // Stretching the last section would override the fixed width of column 1. With it off, column
    // 0 takes what is left: a viewport 300 pixels wide gives 260 to the hit and 40 to column 1.
    m_tree->header()->setStretchLastSection(false);
    m_tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_tree->header()->setSectionResizeMode(1, QHeaderView::Fixed);
    m_tree->header()->resizeSection(1, 40);
    // The tree and the table have the same stretch factor, and setScopeWidgetsVisible shows at
    // most one of them, so the visible one gets the spare height.
    m_layout->addWidget(m_tree, 1);

    m_table = named(new QTableWidget(0, 2, this), "tableWidget");
    m_table->horizontalHeader()->hide();
    m_table->verticalHeader()->hide();
    m_table->setShowGrid(false);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One whole row at a time, so a selection change stands for a single hit.
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(40);
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_layout->addWidget(m_table, 1);

    m_topSpacer = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_layout->addItem(m_topSpacer);
    m_noResult = named(new QLabel(this), "label_noResult");
    m_noResult->setAlignment(Qt::AlignCenter);
    // The picture is fitted into 67 by 80 with its proportions kept: one of 134 by 100 would
    // become 67 by 50.
    m_noResult->setPixmap(QPixmap(ThemeHelper::picPath() + "search_noresult.png")
                              .scaled(67, 80, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    m_noResultText = named(new QLabel(tr("暂无结果"), this), "label_noResultText");
    m_noResultText->setAlignment(Qt::AlignCenter);
    m_layout->addWidget(m_noResult);
    m_layout->addWidget(m_noResultText);
    m_bottomSpacer = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_layout->addItem(m_bottomSpacer);
}

// Call it once, after buildForm and with m_finder already created. A second call would double the
// connections, and one click would then run its slot twice.
void SearchDialog::connectForm()
{
    // clear() does not emit textEdited, so the handler below stays silent and the button has to be
    // disabled here.
    connect(m_clearAction, &QAction::triggered, this, [this] {
        m_input->clear();
        m_searchButton->setEnabled(false);
    });
    // Runs for the user's edits, not for setText. Blanks alone do not count: three spaces trim to
    // nothing and the button stays disabled. It also stays disabled while a search runs, whatever
    // is typed.
    connect(m_input, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_searchButton->setEnabled(!text.trimmed().isEmpty() && !m_searching);
    });
    // Return does not pass through the button, so its disabled state does not help here. The
    // running search is checked on the spot, while a blank keyword still reaches search().
    connect(m_input, &QLineEdit::returnPressed, this, [this] {
        if (!m_searching)
            search();
    });
    connect(m_searchButton, &QPushButton::clicked, this, &SearchDialog::search);
    connect(m_stop, &QPushButton::clicked, m_finder, &ContentFinder::stop);
    // m_shown is cleared before the signal goes out, so a directly connected listener already
    // finds the new state.
    connect(m_close, &QPushButton::clicked, this, [this] {
        m_finder->stop();
        m_shown = false;
        emit requestHideDlg();
        hide();
    });
    connect(m_table, &QTableWidget::itemSelectionChanged, this,
            &SearchDialog::onTableWidgetSelectChanged);
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this,
            &SearchDialog::onTreeWidgetSelectChanged);
    connect(m_prev, &QPushButton::clicked, this, [this] { stepSelection(false); });
    connect(m_next, &QPushButton::clicked, this, [this] { stepSelection(true); });
    // The worker waits inside the emit until the slot has run in the dialog's thread, so hits are
    // handled one by one and cannot pile up. This signal must not be emitted from the dialog's own
    // thread, which would deadlock, and that thread must not simply wait for the worker while it
    // is held here.
    connect(m_finder, &ContentFinder::searchResultSignal, this, &SearchDialog::OnSearchResult,
            Qt::BlockingQueuedConnection);
    // Queued, so the worker can go on and end without waiting for the dialog. Hits it emitted
    // earlier have been handled by then, because those emits blocked until their slots were done.
    connect(m_finder, &ContentFinder::searchFinishSignal, this, &SearchDialog::OnSearchFinish,
            Qt::QueuedConnection);
    connect(m_finder, &ContentFinder::searchPageSignal, this, &SearchDialog::OnSearchPage,
            Qt::BlockingQueuedConnection);
    connect(m_finder, &ContentFinder::searchFileBegin, this, &SearchDialog::onSearchFileBegin);
    // The signal has more than one overload in Qt 5, so the int version has to be named.
    connect(m_scopeBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &SearchDialog::onCurIndexChanged);
    connect(m_folderButton, &QPushButton::clicked, this, &SearchDialog::chooseFolder);
    // The scope cannot change under a running search; it is given back when the flag falls.
    connect(this, &SearchDialog::isSearchingFlagChanged, m_scopeBox,
            [this](bool searching) { m_scopeBox->setEnabled(!searching); });
    connectOptionRules();
}

// The same rules as the start page's search options.
void SearchDialog::connectOptionRules()
{
    // Checking this box locks the other three and forces m_includeNote on. Unchecking unlocks them
    // but leaves m_includeNote checked.
    connect(m_onlyNote, &QCheckBox::stateChanged, this, [this](int state) {
        const bool on = state == Qt::Checked;
        for (QCheckBox* box : {m_fileName, m_catalog, m_includeNote})
            box->setEnabled(!on);
        if (on)
            m_includeNote->setChecked(true);
        // A style sheet is not evaluated again when a dynamic property changes. Taking the style
        // off and putting it on again makes the new value count.
        m_includeNote->setProperty("isCheckable", on ? "false" : "true");
        m_includeNote->style()->unpolish(m_includeNote);
        m_includeNote->style()->polish(m_includeNote);
    });
    // Excludes the three other boxes: they are unchecked first and then locked. Unchecking this
    // box unlocks them but does not bring their old check marks back.
    connect(m_fileName, &QCheckBox::stateChanged, this, [this](int state) {
        const bool on = state == Qt::Checked;
        for (QCheckBox* box : {m_onlyNote, m_catalog, m_includeNote}) {
            if (on)
                box->setChecked(false);
            box->setEnabled(!on);
        }
    });
    // m_includeNote is left alone here, and its own rule leaves m_catalog alone, so these two can
    // be checked together.
    connect(m_catalog, &QCheckBox::stateChanged, this, [this](int state) {
        const bool on = state == Qt::Checked;
        for (QCheckBox* box : {m_onlyNote, m_fileName}) {
            if (on)
                box->setChecked(false);
            box->setEnabled(!on);
        }
    });
    // m_onlyNote checks this box from its own rule. It is already checked at that moment, so the
    // early return applies; without it the loop below would uncheck m_onlyNote again.
    connect(m_includeNote, &QCheckBox::stateChanged, this, [this](int state) {
        if (m_onlyNote->isChecked())
            return;
        const bool unchecked = state == Qt::Unchecked;
        for (QCheckBox* box : {m_fileName, m_onlyNote}) {
            box->setChecked(false);
            box->setEnabled(unchecked);
        }
    });
}

// Scope 0 shows the table, 1 the tree, 2 the folder row and the extra options. m_matchCase and
// m_width are not in the list, as they are not tied to a scope.
void SearchDialog::setScopeWidgetsVisible(int scope)
{
    m_table->setVisible(scope == 0);
    m_tree->setVisible(scope == 1);
    for (QWidget* w : std::initializer_list<QWidget*>{m_scan, m_onlyNote, m_fileName, m_catalog,
                                                      m_includeNote, m_folderLabel,
                                                      m_folderButton})
        w->setVisible(scope == 2);
    if (scope == 2)
        showFolderPath();
}

// Hiding also stops the animation, so it does not run unseen. Passing true leaves the movie as it
// is.
void SearchDialog::setSearching(bool visible)
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_searchingLabel, m_stop, m_progress,
                                                      m_progressText, m_progressGif})
        w->setVisible(visible);
    if (!visible)
        m_movie->stop();
}

// The full path lives in a property because the label's text may be shortened and could not be
// turned back into a path. showFolderPath and chooseFolder both read the property.
void SearchDialog::setFolderPath(const QString& folder)
{
    m_folderLabel->setProperty("folderPath", folder);
    showFolderPath();
}

// Shortens the path in the middle, so its start and its last folder stay readable; the tooltip has
// it in full. A label 200 pixels wide leaves 190 for the text, and one narrower than 10 gives 0,
// not a negative width.
void SearchDialog::showFolderPath()
{
    const QString folder = m_folderLabel->property("folderPath").toString();
    const int width = std::max(m_folderLabel->width() - 10, 0);
    m_folderLabel->setText(m_folderLabel->fontMetrics().elidedText(folder, Qt::ElideMiddle, width));
    m_folderLabel->setToolTip(folder);
}

void SearchDialog::chooseFolder()
{
    const QString folder = getWritableDirectory(
        this, tr("选择文件夹"), m_folderLabel->property("folderPath").toString());
    // An empty result keeps the folder chosen before.
    if (!folder.isEmpty())
        setFolderPath(folder);
}

// The shortened text fits one width only, so it is made again from the full path after a resize.
void SearchDialog::resizeEvent(QResizeEvent* event)
{
    QBaseShowDialog::resizeEvent(event);
    showFolderPath();
}

QString SearchDialog::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}
