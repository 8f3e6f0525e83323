#pragma once
// AboutDialog9: the About box (banner, version, description, links to the product site's pages,
// copyright line and "检查更新"). The main window creates one per about command with itself as
// parent and runs it modally through the dialog seam; a click on "检查更新" emits
// checkUpdateClick() and leaves the dialog open. GUI thread only.
#include "web/qbaseshowdialog.h"

class QCommandLinkButton;
class QTextBrowser;

class AboutDialog9 : public QBaseShowDialog {
    Q_OBJECT
public:
    explicit AboutDialog9(QWidget* parent = nullptr);

    // The version every About view shows.
    static QString versionText();

signals:
    void checkUpdateClick();

public slots:
    void on_toggle_clicked(bool on);

private:
    void buildLinks(class QHBoxLayout* row);

    QTextBrowser* m_textBrowser;
    QCommandLinkButton* m_toggle;
};
