/*
 * Checks two popups that are built on first request and then shared: later calls return the same
 * widget, still hidden. The form's web view is replaced through a factory, so the factory has to
 * be set before the form is first requested. The test deletes the popups itself.
 */
#include "foundation/dialogs/popupinstances.h"

#include "web/qcefviewimpl.h"
#include "web/showurlform.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

// A view that loads nothing, so no browser starts.
class SilentView : public QCefViewImpl {
public:
    SilentView(QWidget* frame, bool allow)
        : QCefViewImpl(nullptr, frame, Qt::WindowFlags(), false, allow) {}
    void navigateToUrl(const QString&) override {}
};

// Sets the factory for the length of a scope and clears it on leaving, also after a failed
// assertion, so that later tests do not get silent views.
struct SilentViews {
    SilentViews() {
        ShowUrlForm::setViewFactory([](QWidget* f, bool a) { return new SilentView(f, a); });
    }
    ~SilentViews() { ShowUrlForm::setViewFactory(nullptr); }
};

TEST(PopupInstances, CreatedOnceAndHidden) {
    SilentViews views;
    QWidget* dialog = getMemberRightsInfoDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(getMemberRightsInfoDialog(), dialog);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->parentWidget(), nullptr);

    auto* owner = new QWidget;
    QWidget* form = getSharedShowUrlForm(owner);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->parentWidget(), owner);
    EXPECT_EQ(getSharedShowUrlForm(nullptr), form);  // later parents are ignored
    EXPECT_FALSE(form->isVisible());

    delete owner;  // takes the form with it: the next request builds a new one
    QWidget* again = getSharedShowUrlForm(nullptr);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->parentWidget(), nullptr);
    // Built with a null parent, so no owner will delete it; the same goes for the rights dialog.
    delete again;
    delete dialog;
}

}  // namespace
