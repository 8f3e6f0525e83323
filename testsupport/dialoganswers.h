#pragma once
// Test side of the dialog seam (foundation/dialogs/dialogseam.h): while a ScopedDialogAnswers lives,
// every modal step of the program is answered from its queue instead of blocking in exec().
// Answers are used in order; when the queue is empty a dialog is rejected (as Escape would),
// a question gets NoButton and a chooser is cancelled. Every request is recorded.
#include "foundation/dialogs/dialogseam.h"

#include <QDialog>
#include <QQueue>
#include <QVector>

class ScopedDialogAnswers {
public:
    // An answer is either a value (see ModalAnswerer) or a function that acts on the request,
    // for example clicks a button of request.dialog and returns QVariant().
    using Action = std::function<QVariant(const ModalRequest&)>;

    ScopedDialogAnswers() {
        DialogSeam::setAnswerer([this](const ModalRequest& r) { return answer(r); });
    }
    ~ScopedDialogAnswers() { DialogSeam::setAnswerer(ModalAnswerer()); }
    ScopedDialogAnswers(const ScopedDialogAnswers&) = delete;
    ScopedDialogAnswers& operator=(const ScopedDialogAnswers&) = delete;

    void push(const QVariant& value) {
        actions_.enqueue([value](const ModalRequest&) { return value; });
    }
    void push(Action action) { actions_.enqueue(std::move(action)); }

    const QVector<ModalRequest>& requests() const { return requests_; }
    int pending() const { return actions_.size(); }

private:
    QVariant answer(const ModalRequest& r) {
        requests_.append(r);
        if (!actions_.isEmpty())
            return actions_.dequeue()(r);
        if (r.kind == ModalRequest::Dialog && r.dialog) {
            r.dialog->reject();
            return QVariant();
        }
        if (r.kind == ModalRequest::Question)
            return int(QMessageBox::NoButton);
        return QVariant();
    }

    QQueue<Action> actions_;
    QVector<ModalRequest> requests_;
};
