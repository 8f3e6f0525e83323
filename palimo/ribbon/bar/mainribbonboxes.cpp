// MainRibbon: the page-subset box, the boxes' command connections and the service page.
#include "foundation/process/appenvironment.h"
#include "foundation/files/pagerange.h"
#include "pageview/view/pagerender.h"
#include "qcefcontext.h"
#include "ribbon/actions/mainactions.h"
#include "ribbon/bar/mainribbon.h"
#include "ribbon/window/mdichildproxy.h"
#include "ribbon/bar/pagenumberbox.h"
#include "ribbon/bar/pagesubsetbox.h"
#include "ribbon/bar/zoombox.h"
#include "saribbonbar.h"
#include "saribboncategory.h"
#include "saribbonpannel.h"
#include "saribbonwidgets.h"
#include "web/showurlform.h"

#include <QAbstractItemView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMetaMethod>

namespace {
// Connects signal of sender to receiver's no-argument slot when receiver has it.
void connectByName(QObject* sender, const char* signal, QObject* receiver, const char* slot) {
    // slot is a bare name: "turnToPage" is looked up as "turnToPage()", so an overload that takes
    // arguments is not found and the command is skipped without a message. signal must be the full
    // signature of a signal that sender has; only the slot may be missing.
    const QMetaObject* meta = receiver->metaObject();
    const int index = meta->indexOfSlot(QByteArray(slot).append("()").constData());
    if (index < 0)
        return;
    const int signalIndex = sender->metaObject()->indexOfSignal(signal);
    QObject::connect(sender, sender->metaObject()->method(signalIndex), receiver,
                     meta->method(index));
}
} // namespace

void MainRibbon::connectCommands(QObject* receiver) {
    // Stored before the null test, so passing null also silences the note-tool and service-page
    // handlers, which look at m_commands when they run. Connections already made stay, and a
    // second call with the same receiver would make its slots run twice per signal.
    m_commands = receiver;
    if (!receiver)
        return;
    for (PageNumberBox* box : {m_mainPageBox, m_viewPageBox})
        connectByName(box->lineEdit(), "returnPressed()", receiver, "turnToPage");
    for (ZoomBox* box : {m_mainZoomBox, m_viewZoomBox})
        connectByName(box->comboBox()->lineEdit(), "returnPressed()", receiver, "zoomTo");
    // editingFinished() also fires when the field merely loses focus, so the slot can run with
    // nothing typed; editPageTextEdited() tells whether the user has edited the text since the
    // last subset choice.
    connectByName(m_subsetBox->comboBox()->lineEdit(), "editingFinished()", receiver,
                  "onEditPageRangeEdited");
}

void MainRibbon::installBoxEventFilter(QObject* filter) {
    for (PageNumberBox* box : {m_mainPageBox, m_viewPageBox})
        box->lineEdit()->installEventFilter(filter);
    for (ZoomBox* box : {m_mainZoomBox, m_viewZoomBox})
        box->comboBox()->installEventFilter(filter);
    m_subsetBox->comboBox()->installEventFilter(filter);
    m_subsetBox->comboBox()->view()->installEventFilter(filter);
}

void MainRibbon::connectSubsetBox() {
    SARibbonComboBox* combo = m_subsetBox->comboBox();
    connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &MainRibbon::onEditPageSubsetChosen);
    // textEdited() comes from typing only, not from setEditText(), so showing a range in the field
    // leaves the flag alone.
    connect(combo->lineEdit(), &QLineEdit::textEdited, this,
            [this] { m_editPageTextEdited = true; });
}

namespace {
// The pages a subset kind of the box selects in document (0 odd, 1 even, 2 portrait,
// 3 landscape, 4 all; the others select none by themselves).
int subsetPageCount(MdiChildProxy* document, int kind) {
    // Without a document or a main view the count is 0 for every kind. For 7 pages the odd kind
    // gives (7 + 1) / 2 = 4 and the even kind 7 / 2 = 3, which add up to 7.
    PageRender* view = document ? document->getPageRender(0) : nullptr;
    const int count = view ? view->pageCount() : 0;
    switch (kind) {
    case 0:
        return (count + 1) / 2;
    case 1:
        return count / 2;
    case 2:
        return view ? view->countPagesByOrientation(false) : 0;
    case 3:
        return view ? view->countPagesByOrientation(true) : 0;
    case 4:
        return count;
    default:
        return 0;
    }
}
} // namespace

// Counts the pages of the chosen subset on the document's main view and tells the document.
void MainRibbon::onEditPageSubsetChosen(int index) {
    if (index < 0)
        return;
    m_editPageTextEdited = false;
    MdiChildProxy* document = m_actions.activeDocument();
    if (!document)
        return;
    SARibbonComboBox* combo = m_subsetBox->comboBox();
    // The kind comes from the item's data, while onUpdateEditPage() uses the list index itself as
    // the kind, so items 0 to 5 must carry their own index as data. The text goes to the document
    // before kind 5 empties the field; the other way round the document would get an empty string.
    const int kind = combo->itemData(index).toInt();
    document->setPageSubset(kind, combo->currentText());
    if (kind == 5)
        combo->clearEditText();
    emit document->ownSetEditPageSelectChange(kind, QString());
    m_subsetBox->setSelectedCount(subsetPageCount(document, kind));
}

void MainRibbon::onSelectChangedInEditPage(const QString& range) {
    SARibbonComboBox* combo = m_subsetBox->comboBox();
    {
        const QSignalBlocker block(combo); // showing a range is not a subset choice
        combo->setCurrentIndex(-1);
    }
    // Has to follow setCurrentIndex(-1), which empties an editable combo box's text; in the other
    // order the range would be lost.
    combo->setEditText(range);
    m_subsetBox->setSelectedCount(getPageCountOfPageRange(range));
    if (MdiChildProxy* document = m_actions.activeDocument())
        document->setPageSubsetText(range);
}

void MainRibbon::onUpdateEditPage(int index, const QString& range) {
    SARibbonComboBox* combo = m_subsetBox->comboBox();
    // Held for the whole method: setCurrentIndex() would otherwise run onEditPageSubsetChosen(),
    // which writes the subset back to the document and emits ownSetEditPageSelectChange() in reply
    // to the document's own announcement.
    const QSignalBlocker block(combo);
    if (index >= 0 && index < 6) {
        combo->setCurrentIndex(index);
        m_subsetBox->setSelectedCount(subsetPageCount(m_actions.activeDocument(), index));
        return;
    }
    combo->setCurrentIndex(-1);
    combo->setEditText(range);
    m_subsetBox->setSelectedCount(getPageCountOfPageRange(range));
}

void MainRibbon::createServiceCategory() {
    SARibbonCategory* category = m_bar->addCategoryPage(tr("服务"));
    category->setObjectName(QStringLiteral("categoryService"));
    category->setPannelAlignment(Qt::AlignCenter);
    SARibbonPannel* tools = category->addPannel(QStringLiteral("ribbon service"));
    tools->addSmallAction(m_actions.handAct);
    tools->addSmallAction(m_actions.selectAct);
    tools->addSeparator(6, 6);
    SARibbonPannel* web = category->addPannel(QStringLiteral("webservice"));
    // The page needs the browser runtime; without it (tests, a failed start) the pannel stays
    // empty.
    if (QCefContext::instance()) {
        m_servicePage = new ShowUrlForm(nullptr, false, false, QSize(10, 10), true);
        // On a ribbon tab of its own: it loads when that tab is first opened.
        m_servicePage->setLoadWhenShown(m_servicePage);
        m_servicePage->openUrl(AppEnvironment::instance().htmlRootUrl() +
                                   QStringLiteral("serviceWeb/service-buttons.html"),
                               false, QString(), false);
        web->addLargeWidget(m_servicePage);
        connect(m_servicePage, &ShowUrlForm::transmitInvokeMethod, this,
                [this](int, qlonglong, const QString& method, const QVariantList& arguments) {
                    // Both messages handled here carry one argument. An openURL that arrives
                    // before connectCommands() has set a receiver matches neither branch and is
                    // dropped.
                    if (arguments.size() != 1)
                        return;
                    if (method == QLatin1String("openURL") && m_commands)
                        QMetaObject::invokeMethod(m_commands, "onWebWidgetOpenUrl",
                                                  Q_ARG(QString, arguments.at(0).toString()));
                    else if (method == QLatin1String("changeWebWidgetSize"))
                        onChangeWebWidgetSize(arguments.at(0).toString());
                });
    }
    category->setPannelAlignment(Qt::AlignCenter);
    category->updateItemGeometry();
}

int MainRibbon::serviceWidthFor(int requestedWidth, int ribbonWidth) {
    // A request of 800 stays 800 on a ribbon 1000 wide (limit 850) and becomes 750 on one 900
    // wide.
    return qMin(requestedWidth, ribbonWidth - 150);
}

void MainRibbon::setServiceWebSize(const QSize& requested) {
    // Keeps the size as asked, not as cut, so that applyServiceWebSize() can give the full width
    // back when the ribbon grows. The default QSize is invalid, so a resize before the page has
    // asked for anything leaves it as it is.
    m_serviceWebSize = requested;
    if (m_servicePage && requested.isValid())
        m_servicePage->setFixedSize(serviceWidthFor(requested.width(), m_bar->width()),
                                    requested.height());
}

// The page asks for {count, height, width}; a message without all three changes nothing.
void MainRibbon::onChangeWebWidgetSize(const QString& json) {
    // Malformed JSON gives an empty object and so ends at the test below. count must be present
    // but is not used; a width or height that is not a number reads as 0.
    const QJsonObject size = QJsonDocument::fromJson(json.toUtf8()).object();
    if (!size.contains(QLatin1String("count")) || !size.contains(QLatin1String("height")) ||
        !size.contains(QLatin1String("width")))
        return;
    setServiceWebSize(QSize(size.value(QLatin1String("width")).toInt(),
                            size.value(QLatin1String("height")).toInt()));
}

void MainRibbon::applyServiceWebSize() {
    setServiceWebSize(m_serviceWebSize);
}
