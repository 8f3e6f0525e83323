#pragma once
// PaperSetupDialog: the small modal dialog behind the print dialog's margins button; it edits a
// print job's paper, orientation and four margins together, reading them from the job and
// writing them back only through applyTo (the caller does that when the dialog is accepted).
// Margins that leave no printable width or height on the chosen paper are refused with a
// warning and the dialog stays open. GUI thread only; nothing throws.
#include <QDialog>
#include <memory>

class PrintEngine;
class QAbstractButton;
class QButtonGroup;

namespace Ui {
class PaperSetupDialog;
}

class PaperSetupDialog : public QDialog {
    Q_OBJECT
public:
    PaperSetupDialog(QWidget* parent, PrintEngine* job);
    ~PaperSetupDialog() override;

    // Visibility and enabled state of one orientation radio: id 0 automatic, 1 landscape,
    // 2 portrait (not the group's order).
    void setOrientationButton(int id, bool visible, bool enabled);
    // Writes the paper, orientation and margins into the job.
    void applyTo(PrintEngine* job) const;
    Ui::PaperSetupDialog* form() const { return m_ui.get(); }

public slots:
    void accept() override;

private:
    std::unique_ptr<Ui::PaperSetupDialog> m_ui;
    QButtonGroup* m_orientationGroup = nullptr;
    PrintEngine* m_job;
};
