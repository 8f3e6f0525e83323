#pragma once
// MyProgressDialog: the split's progress window. Every way of dismissing it (its cancel button,
// Escape, the close button) goes through reject(), which hides it and emits its own canceled()
// before the dialog's reject. GUI thread only.
#include <QProgressDialog>

class MyProgressDialog : public QProgressDialog {
    Q_OBJECT
public:
    using QProgressDialog::QProgressDialog;

signals:
    void canceled();

public slots:
    void reject() override;
};
