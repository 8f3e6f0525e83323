// PrintDialog: the event filter (focus rules, the copies edit, the OK press), the range check
// and the warning box.
#include "print/dialog/printdialog.h"

#include "foundation/dialogs/ownmessagebox.h"
#include "ui_printdialog.h"

#include <QEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSet>

Q_DECLARE_LOGGING_CATEGORY(lcPrintDlg)

bool PrintDialog::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::FocusIn && watched == m_ui->print_page_range &&
        !m_ui->print_custom_page->isChecked()) {
        m_ui->print_custom_page->setChecked(true);
        refreshPages();
    } else if (type == QEvent::FocusIn && watched == m_ui->print_custom_scale &&
               !m_ui->print_scale_user->isChecked()) {
        m_ui->print_scale_user->setChecked(true);
        chooseScale(m_ui->print_custom_scale->text().toInt());
    } else if (type == QEvent::FocusOut && watched == m_ui->print_copies &&
               m_ui->print_copies->text().isEmpty()) {
        // The validator lets the field be empty while typing, so a count is put back when the
        // focus leaves. setText() emits textChanged, which also runs printCopiesChanged().
        m_ui->print_copies->setText(QStringLiteral("1"));
    } else if (type == QEvent::MouseButtonPress &&
               watched->objectName() == QLatin1String("print")) {
        // An event filter sees the press before the widget does, even when the widget is disabled,
        // so the enabled state has to be tested here.
        if (static_cast<QWidget*>(watched)->isEnabled())
            confirm();
        // The press is swallowed, so the button emits no click and the button box does not accept
        // by itself; confirm() alone decides.
        return true;
    }
    return QBaseShowDialog::eventFilter(watched, event);
}

// The OK press: a custom range must name pages of the document; then the choices are saved.
bool PrintDialog::confirm() {
    // The other two range choices need no check, since refreshPages() builds them from page
    // numbers the dialog already holds.
    if (m_ui->print_custom_page->isChecked()) {
        const QString text = m_ui->print_page_range->text();
        qCDebug(lcPrintDlg) << "ui->print_page_range->text()::" << text;
        // Below 1 covers the three error codes as well as a count of zero. An empty field gives
        // one empty item and so -1, and gets the shorter message.
        if (validatePageRange() < 1) {
            showWarning(text.isEmpty()
                            ? QStringLiteral("请输入有效页码")
                            : QStringLiteral("输入的页码不在有效范围，请输入有效页码<span "
                                             "style=\"color:red;\">1</span>-<span "
                                             "style=\"color:red;\">%1</span>范围内")
                                  .arg(m_pageCount));
            return false;
        }
    }
    // The choices are saved only once the range has passed, so a refused press leaves the settings
    // file as it was.
    writeSettings();
    accept();
    return true;
}

// Reads the range item by item and collects the pages in a set, so overlaps count once: in a
// document of ten pages, 2-4,3,9 names 2, 3, 4 and 9 and returns 4. The first bad item ends the
// check with its code.
int PrintDialog::validatePageRange() const {
    static const QRegularExpression item(QStringLiteral("^(\\d+)-(\\d+)|(\\d+)$"));
    QSet<int> pages;
    for (const QString& part : m_ui->print_page_range->text().split(QLatin1Char(','))) {
        // A trailing comma leaves an empty last item, which does not match.
        const QRegularExpressionMatch m = item.match(part);
        if (!m.hasMatch())
            return -1;
        // Capture 3 holds a single page; captures 1 and 2 hold the ends of a span.
        if (!m.captured(3).isEmpty()) {
            const int page = m.captured(3).toInt();
            // toInt() returns 0 for a number too big for an int, so such a page is caught by the
            // lower bound.
            if (page < 1 || page > m_pageCount)
                return -2;
            pages.insert(page);
            continue;
        }
        const int from = m.captured(1).toInt();
        const int to = m.captured(2).toInt();
        // Testing the upper end before the loop keeps the set no larger than the document. An
        // overflowing end becomes 0 and is refused as reversed.
        if (from <= 0 || from > to || to > m_pageCount)
            return -3;
        for (int p = from; p <= to; ++p)
            pages.insert(p);
    }
    return pages.size();
}

void PrintDialog::showWarning(const QString& message) {
    // The box is built at the first warning and reused. It works with plain pointers to the
    // layout, the button and the list, so these are members that outlive the call.
    if (!m_warningBox) {
        m_warningButton.reset(new OwnMessageBoxButton);
        m_warningButton->geometry = QRect(387, 119, 100, 34);
        m_warningButton->text = QStringLiteral("确定");
        m_warningButton->backgroundColor = QStringLiteral("#FF5F19");
        m_warningButton->textColor = QStringLiteral("white");
        m_warningButton->objectName = QStringLiteral("ptn_ok");
        m_warningButtons.reset(new QList<OwnMessageBoxButton*>{m_warningButton.get()});
        m_warningLayout.reset(new OwnMessageBoxLayout);
        OwnMessageBoxLayout& l = *m_warningLayout;
        l.title.clear();
        l.boxRect = QRect(0, 0, 508, 180);
        l.closeButtonRect = QRect(475, 10, 13, 13);
        l.iconKind = 2;
        l.iconRect = QRect(40, 45, 22, 22);
        l.textRect = QRect(75, 45, 400, 60);
        l.checkBox = false;
        l.buttonCount = 1;
        l.buttons = m_warningButtons.get();
        l.text = message;
        l.textIsOwnMarkup = true; // the page-range warning colours its numbers
        m_warningBox = new OwnMessageBox(1, m_warningLayout.get(), this);
    }
    // Once the box exists, its label has to be given the new text directly as well; a changed
    // layout alone is not relied on.
    m_warningLayout->text = message;
    if (auto* label = m_warningBox->findChild<QLabel*>(QStringLiteral("msgTextQLabel")))
        label->setText(message);
    // 254 and 90 are half of the 508 x 180 box, which centres it over the dialog.
    m_warningBox->move(geometry().center() - QPoint(254, 90));
    // show() returns at once, so confirm() goes on to return false while the warning is still
    // open.
    m_warningBox->show();
}
