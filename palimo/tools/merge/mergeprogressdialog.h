#pragma once
// MergeProgressDialog: the frameless, application-modal window shown while a merge runs: a bar
// following the rows handled, their percentage, and the only way to stop the run (cancel, the
// close button or Escape, each emitting SigStopMergeFiles once). GUI thread only.
#include <QDialog>

class QLabel;
class QProgressBar;

class MergeProgressDialog : public QDialog {
    Q_OBJECT
public:
    explicit MergeProgressDialog(QWidget* parent = nullptr);

    QProgressBar* m_progressBar = nullptr;
    QLabel* m_percentLabel = nullptr;
    int m_total = 0; // table rows of the run

signals:
    void SigStopMergeFiles();

public slots:
    void on_button_delete_clicked();
    void on_dialog_close_clicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
