#pragma once
// The modal, semi-transparent mask with a loading animation that covers the main window while a
// garbled-text repair runs. GUI thread only.
#include "web/qbaseshowdialog.h"

class QLabel;
class QMovie;

class MaskWidget : public QBaseShowDialog {
    Q_OBJECT
public:
    explicit MaskWidget(QWidget* parent);

    // Takes the parent's frame geometry, with the animation centred and the text right below it.
    void coverParent();

    QLabel* animationLabel() const { return m_animation; }
    QLabel* textLabel() const { return m_text; }

    // Escape and closing leave the mask up: only the job's end takes it away (done), so no
    // second repair can be started behind it.
    void reject() override {}

private:
    QLabel* m_animation = nullptr;
    QLabel* m_text = nullptr;
    QMovie* m_movie = nullptr;
};
