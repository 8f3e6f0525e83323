/*
 * Builds the About window in its constructor as a banner above a content panel, then fixes its
 * size. buildLinks fills the row of links and also creates m_toggle, so it has to run before the
 * constructor sizes and hides that button. Once built, the layout changes only through
 * on_toggle_clicked, which switches between two window heights together with m_textBrowser. The
 * widgets go to Qt parents, which delete them. The version string held here is also read by
 * AboutForm.
 */
#include "foundation/dialogs/aboutdialog9.h"

#include "foundation/process/processstate.h"
#include "foundation/services/servicehosts.h"

#include <QCommandLinkButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

QFont yaHei(bool bold = false) {
    QFont font(QStringLiteral("Microsoft YaHei UI"));
    // setPointSize takes whole points only and would lose the half.
    font.setPointSizeF(10.5);
    font.setBold(bold);
    return font;
}

QLabel* label(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setFont(yaHei());
    return l;
}

}  // namespace

QString AboutDialog9::versionText() { return QStringLiteral("9.7.0.26013"); }

AboutDialog9::AboutDialog9(QWidget* parent) : QBaseShowDialog(parent, Qt::WindowFlags()) {
    setObjectName(QStringLiteral("AboutDialog9"));
    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    auto* banner = label(this, "banner");
    banner->setFixedSize(550, 150);
    banner->setPixmap(QPixmap(QStringLiteral(":/images/res/about9.png")));
    outer->addWidget(banner);

    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("widget"));
    content->setFixedWidth(550);
    content->setMinimumHeight(230);
    content->setMaximumHeight(500);
    auto* column = new QVBoxLayout(content);
    column->setSpacing(0);
    column->setContentsMargins(31, 19, 31, 30);

    auto* versionRow = new QHBoxLayout;
    versionRow->setSpacing(10);
    versionRow->setContentsMargins(0, 0, 0, 5);
    auto* version = label(content, "version");
    version->setFont(yaHei(true));
    version->setFixedHeight(18);
    version->setMaximumWidth(400);
    // asprintf reads %s as UTF-8, so the version is passed as UTF-8 bytes; the temporary array
    // lives until the statement ends, long enough for the call.
    version->setText(QString::asprintf("当前版本: %s", versionText().toUtf8().constData()));
    auto* check = new QPushButton(QStringLiteral("检查更新"), content);
    check->setObjectName(QStringLiteral("checkupdate"));
    check->setFont(yaHei());
    check->setMaximumWidth(120);
    check->setFlat(true);
    check->setStyleSheet(QStringLiteral(
        "QPushButton {background-color: #ffffff;color: rgb(23, 81, 153);}QPushButton:hover "
        "{background-color: #E8EBEF;}"));
    // Joined signal to signal: no slot runs here, and the button's checked flag is dropped because
    // checkUpdateClick takes no argument.
    connect(check, &QPushButton::clicked, this, &AboutDialog9::checkUpdateClick);
    versionRow->addWidget(version);
    versionRow->addWidget(check);
    versionRow->addStretch();
    column->addLayout(versionRow);

    auto* summary = label(content, "summary");
    summary->setMinimumHeight(72);
    // Fits the panel: 550 less the two side margins of 31 leaves 488.
    summary->setFixedWidth(485);
    summary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    summary->setWordWrap(true);
    summary->setMargin(0);
    summary->setText(QStringLiteral("<p style=\" line-height:28px; \" >%1</p>")
                         .arg(QStringLiteral(
                             "palimo是面向中国Mirelo（MIRELO）内容出版的智能文档阅读器，专注于科研学术阅读，"
                             "为读者提供覆盖各个阅读环节所需的文献阅读工具，帮助读者提升文献阅读效率，"
                             "是学习、科研的重要工具。")));
    column->addWidget(summary);

    auto* links = new QHBoxLayout;
    links->setSpacing(14);
    links->setContentsMargins(0, 22, links->contentsMargins().right(), 10);
    buildLinks(links);
    // Adding the row to a layout that already sits on content moves the row's labels and button,
    // created as children of the dialog, under content.
    column->addLayout(links);

    m_textBrowser = new QTextBrowser(content);
    m_textBrowser->setObjectName(QStringLiteral("textBrowser"));
    m_textBrowser->setMaximumHeight(70);
    m_textBrowser->setFixedWidth(0);
    m_textBrowser->hide();
    column->addWidget(m_textBrowser);
    m_toggle->setFixedWidth(0);
    m_toggle->hide();

    auto* copyright = label(content, "copyright");
    copyright->setTextFormat(Qt::RichText);
    copyright->setStyleSheet(QStringLiteral("color: rgb(170, 170, 170);"));
    copyright->setText(QStringLiteral("Copyright © 2026 Vosk. All rights reserved."));
    column->addWidget(copyright);
    outer->addWidget(content);

    setWindowTitle(QStringLiteral("关于palimo"));
    // With no spacing and no outer margins the panel gets what the banner leaves: 420 - 150 = 270,
    // or 350 when the toggle slot sets 500. Both lie within the panel's limits of 230 and 500.
    setFixedSize(550, 420);
    setContentsMargins(0, 0, 0, 0);
    outer->setContentsMargins(0, 0, 0, 0);
    // Changing the flags hides a window that is already on screen, so this belongs before the
    // first show.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // The QDialog selector keeps the rule off the labels and buttons inside; a bare declaration
    // would apply to them too.
    setStyleSheet(QStringLiteral("QDialog {background-color: #ffffff}"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
}

void AboutDialog9::buildLinks(QHBoxLayout* row) {
    const QString site = serviceBaseUrl(ServiceHost::ProductSite);
    // Read once per dialog, so a later change of the flag shows only in the next one built. It
    // moves the agreement and privacy pages; the license text stays under /protocol/ either way.
    // Both strings bring their own slashes, so the base is expected without a trailing one.
    const QString protocol =
        g_aiFeaturesEnabled ? QStringLiteral("/protocolai/") : QStringLiteral("/protocol/");
    // With an empty base the addresses stay empty instead of becoming paths without a host, such
    // as /protocol/LICENSE.txt; the captions are still shown.
    const struct {
        const char* name;
        QString caption;
        QString address;
    } links[] = {
        {"link1", QStringLiteral("官网"), site},
        {"link2", QStringLiteral("palimo使用协议"),
         site.isEmpty() ? QString() : site + protocol + "UseAgreement.html"},
        {"link3", QStringLiteral("palimo隐私政策"),
         site.isEmpty() ? QString() : site + protocol + "privacyAgreement.html"},
        {"link4", QStringLiteral("第三方模块版权信息"),
         site.isEmpty() ? QString() : site + "/protocol/LICENSE.txt"},
    };
    for (const auto& link : links) {
        auto* l = new QLabel(this);
        l->setObjectName(link.name);
        l->setFont(yaHei());
        // QLatin1String compares the characters; == on two char pointers would compare addresses.
        if (QLatin1String(link.name) == QLatin1String("link1")) {
            l->setFixedWidth(30);
        } else {
            l->setMinimumWidth(120);
            l->setMaximumWidth(160);
        }
        l->setOpenExternalLinks(true);
        l->setTextFormat(Qt::RichText); // the program's own link
        // The two-argument arg() fills both places in one pass, so a percent sequence inside the
        // address is not taken for a placeholder. Escaping keeps quotes and ampersands in the
        // address from breaking the href; the caption goes in as it is because it comes from the
        // table above.
        l->setText(QStringLiteral("<a href=\"%1\"><span style=\" text-decoration: underline; "
                                  "color:#ff5f19;\">%2</span></a>")
                       .arg(link.address.toHtmlEscaped(), link.caption));
        row->addWidget(l);
    }
    row->addStretch();
    m_toggle = new QCommandLinkButton(this);
    m_toggle->setObjectName(QStringLiteral("toggle"));
    // Without this, clicked(bool) would send false every time and the slot could never expand the
    // dialog.
    m_toggle->setCheckable(true);
    // The slot's name also fits Qt's automatic connection by object name, so adding
    // connectSlotsByName would run it twice per click.
    connect(m_toggle, &QCommandLinkButton::clicked, this, &AboutDialog9::on_toggle_clicked);
    row->addWidget(m_toggle);
}

void AboutDialog9::on_toggle_clicked(bool on) {
    if (on) {
        setFixedSize(550, 500);
        m_textBrowser->show();
    } else {
        setFixedSize(550, 420);
        m_textBrowser->hide();
    }
}
