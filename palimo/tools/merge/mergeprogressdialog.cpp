/*
 * Builds the window that follows a merge and turns its buttons and Escape into a stop request. The
 * window does no merging and knows nothing of the thread: MergeDocumentDialog sets the bar's
 * maximum to the row count, moves its value after each row and accepts the window at the last one.
 * The percentage label follows the bar by itself through valueChanged. A stop only emits the
 * signal and closes the window; the object stays until the owner deletes it.
 */
#include "tools/merge/mergeprogressdialog.h"

#include "foundation/widgets/themehelper.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

MergeProgressDialog::MergeProgressDialog(QWidget* parent) : QDialog(parent) {
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(QStringLiteral(" "));
    setWindowIcon(QIcon());
    resize(320, 135);
    setAttribute(Qt::WA_StyledBackground);

    auto* close = new QPushButton(this);
    close->setObjectName(QStringLiteral("button_close"));
    close->setFixedSize(10, 10);
    close->setCursor(Qt::PointingHandCursor);
    close->setStyleSheet(QStringLiteral("border:none;"));
    close->setIcon(QIcon(ThemeHelper::picPath() + QStringLiteral("window_close.png")));
    auto* tip = new QLabel(QStringLiteral("正在合并文档 ... "), this);
    tip->setObjectName(QStringLiteral("label_tip"));
    tip->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressBar->setTextVisible(false);
    m_progressBar->setFixedSize(240, 8);
    m_progressBar->setAlignment(Qt::AlignRight);
    // A placeholder range; startMergeFiles replaces the maximum with the number of rows before the
    // run.
    m_progressBar->setRange(0, 100);
    m_progressBar->setValue(0);
    m_percentLabel = new QLabel(QStringLiteral("0%"), this);
    m_percentLabel->setObjectName(QStringLiteral("label_progress"));
    m_percentLabel->setFixedSize(34, 20);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("button_delete"));
    cancel->setFixedSize(74, 28);
    cancel->setCursor(Qt::PointingHandCursor);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 10, 20, 10);
    auto* top = new QHBoxLayout;
    top->addStretch();
    top->addWidget(close);
    auto* bar = new QHBoxLayout;
    bar->addWidget(m_progressBar);
    bar->addWidget(m_percentLabel);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(cancel);
    layout->addLayout(top);
    layout->addWidget(tip);
    layout->addLayout(bar);
    layout->addSpacing(10);
    layout->addLayout(bottom);
    layout->addSpacing(20);

    connect(close, &QPushButton::clicked, this, &MergeProgressDialog::on_dialog_close_clicked);
    connect(cancel, &QPushButton::clicked, this, &MergeProgressDialog::on_button_delete_clicked);
    // Keeps the label in step with any change of the bar, so callers set only the bar. With a
    // maximum of 8, value 3 gives 300 / 8, shown as 37% because integer division drops the rest. A
    // maximum of 0 gives 0% instead of a division by zero, and the 64-bit product cannot overflow.
    connect(m_progressBar, &QProgressBar::valueChanged, this, [this](int value) {
        const int maximum = m_progressBar->maximum();
        const int percent = maximum > 0 ? int(qint64(value) * 100 / maximum) : 0;
        m_percentLabel->setText(QString::number(percent) + QStringLiteral("%"));
    });
}

// The signal goes out before the window closes. Its connection to the merge thread is queued, so
// close() does not wait for the run to stop.
void MergeProgressDialog::on_button_delete_clicked() {
    emit SigStopMergeFiles();
    close();
}

void MergeProgressDialog::on_dialog_close_clicked() {
    emit SigStopMergeFiles();
    close();
}

// Escape would close the window without stopping the run it stands for: it cancels instead.
void MergeProgressDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        on_button_delete_clicked();
        return;
    }
    QDialog::keyPressEvent(event);
}
