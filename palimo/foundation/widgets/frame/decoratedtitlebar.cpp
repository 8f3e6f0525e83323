#include "foundation/widgets/frame/decoratedtitlebar.h"

#include "foundation/widgets/themehelper.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QDebug>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <QVariant>

namespace {

const int kBarHeight = 32;
const char kContentName[] = "decoratedContent";
const char kWrapperName[] = "decoratedWrapper";

QPushButton* titleButton(const char* name, QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setFixedSize(28, 28);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

}  // namespace

DecoratedTitleBar::DecoratedTitleBar(const QString& title, const QIcon& icon, bool showMinimize,
                                     bool showMaximize, QWidget* parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(kBarHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 0, 8, 0);
    m_icon = new QLabel(this);
    if (!icon.isNull())
        m_icon->setPixmap(icon.pixmap(24, 24));
    m_title = new QLabel(title, this);
    m_title->setTextFormat(Qt::PlainText);
    // A window titled after the bar was made (a shared pop-up, retitled for each use). Heard as
    // an event, not through a connection: a user of a shared pop-up drops every connection of
    // it before retitling it.
    if (parent)
        parent->installEventFilter(this);
    m_min = titleButton("minBtn", this);
    m_maxRestore = titleButton("maximizeRestoreBtn", this);
    m_close = titleButton("closeBtn", this);
    layout->addWidget(m_icon);
    layout->addWidget(m_title);
    layout->addStretch();
    layout->addWidget(m_min);
    layout->addWidget(m_maxRestore);
    layout->addWidget(m_close);
    m_min->setVisible(showMinimize);
    m_maxRestore->setVisible(showMaximize);

    connect(m_min, &QPushButton::clicked, this, [this] {
        if (parentWidget())
            parentWidget()->showMinimized();
    });
    connect(m_maxRestore, &QPushButton::clicked, this, &DecoratedTitleBar::toggleMaximized);
    connect(m_close, &QPushButton::clicked, this, [this] {
        if (parentWidget())
            parentWidget()->close();
    });
    setTheme(QStringLiteral("light"));
}

void DecoratedTitleBar::repolish(QWidget* w) {
    w->style()->unpolish(w);
    w->style()->polish(w);
    w->update();
}

bool DecoratedTitleBar::setTheme(const QString& themeName) {
    setProperty("theme", themeName);
    repolish(this);
    if (m_maxRestore->isVisibleTo(this)) {
        m_maxRestore->setProperty("maximized", parentWidget() && parentWidget()->isMaximized());
        repolish(m_maxRestore);
    }
    return false;
}

void DecoratedTitleBar::toggleMaximized() {
    QWidget* window = parentWidget();
    if (!window)
        return;
    if (window->isMaximized())
        window->showNormal();
    else
        window->showMaximized();
    m_maxRestore->setProperty("maximized", window->isMaximized());
    repolish(m_maxRestore);
}

bool DecoratedTitleBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::WindowTitleChange)
        m_title->setText(parentWidget()->windowTitle());
    return QWidget::eventFilter(watched, event);
}

void DecoratedTitleBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && parentWidget()) {
        m_dragging = true;
        m_dragOffset = event->globalPos() - parentWidget()->frameGeometry().topLeft();
    }
    QWidget::mousePressEvent(event);
}

void DecoratedTitleBar::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragging && parentWidget())
        parentWidget()->move(event->globalPos() - m_dragOffset);
    QWidget::mouseMoveEvent(event);
}

void DecoratedTitleBar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

namespace {

// Qt's own place for a dialog: centred on the window given (QDialog::adjustPosition is
// protected; a member pointer formed through a subclass reaches it).
struct QtDialogPlace : QDialog {
    static void centreOn(QDialog* dialog, QWidget* window) {
        (dialog->*(&QtDialogPlace::adjustPosition))(window);
    }
};

// A dialog the window manager draws no frame for (frameless, or asking for no title bar as the
// light print dialog does) left for the manager to place may be put elsewhere without Qt being
// told (openbox does): its pop-ups and a drag by its own title bar then start from the wrong
// place. Asking for a place as it is shown makes the manager keep it there. The filter
// sees the show before the dialog itself chooses where to stand, so it chooses first, as Qt
// would: centred on its parent, or on the window in use for one without a parent (添加到分组
// and the parentless notices stood at the screen's corner, where the dialog was made).
//
// Even so the desktop's first report may name the manager's frame before the frame stands
// there, and Qt takes the window for standing at the frame's first place, the screen's top left
// (in two starts out of six; the light print dialog in two of four on a busy machine): until the
// user first works in the dialog, a move reported by the desktop away from the place asked for
// is answered by asking for that place again.
class PlaceFramelessDialogs : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Show:
            if (QDialog* dialog = undecoratedDialog(watched))
                place(dialog);
            break;
        case QEvent::Move:
            if (QDialog* dialog = undecoratedDialog(watched); dialog && event->spontaneous())
                keepPlace(dialog, static_cast<QMoveEvent*>(event)->pos());
            break;
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress:
            // Only such a dialog holds the place (the main window sees every key the user types).
            if (!watched->isWidgetType())
                break;
            if (QDialog* dialog = undecoratedDialog(static_cast<QWidget*>(watched)->window()))
                dialog->setProperty(kAskedPlace, QVariant());
            break;
        case QEvent::Hide:
            if (QDialog* dialog = undecoratedDialog(watched))
                dialog->setProperty(kAskedPlace, QVariant());
            break;
        default:
            break;
        }
        return false;
    }

private:
    static constexpr char kAskedPlace[] = "palimoAskedPlace";

    static QDialog* undecoratedDialog(QObject* watched) {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (!dialog || !dialog->isWindow())
            return nullptr;
        const Qt::WindowFlags flags = dialog->windowFlags();
        const bool untitled = (flags & Qt::CustomizeWindowHint) && !(flags & Qt::WindowTitleHint);
        const bool undecorated = (flags & Qt::FramelessWindowHint) || untitled;
        return undecorated ? dialog : nullptr;
    }

    static void place(QDialog* dialog) {
        if (!dialog->testAttribute(Qt::WA_Moved))
            QtDialogPlace::centreOn(dialog, dialog->parentWidget() ? dialog->parentWidget()
                                                                   : QApplication::activeWindow());
        dialog->move(dialog->pos());
        dialog->setProperty(kAskedPlace, dialog->pos());
    }

    static void keepPlace(QDialog* dialog, const QPoint& reported) {
        const QVariant asked = dialog->property(kAskedPlace);
        if (!asked.isValid() || asked.toPoint() == reported)
            return;
        QPointer<QDialog> alive(dialog);
        QTimer::singleShot(0, dialog, [alive, at = asked.toPoint()] {
            if (alive && alive->property(kAskedPlace).isValid())
                alive->move(at);
        });
    }
};

const char kBorderRule[] = "QDialog { border: 1px solid grey; }";

void attachBar(QWidget& dialog, const QString& theme) {
    QLayout* oldLayout = dialog.layout();
    if (!oldLayout || (dialog.windowFlags() & Qt::FramelessWindowHint))
        return;
    const bool isGrid = qobject_cast<QGridLayout*>(oldLayout) != nullptr;
    const bool isBox = qobject_cast<QBoxLayout*>(oldLayout) != nullptr;
    dialog.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    QSize fixedSize;
    if (dialog.maximumSize() == dialog.minimumSize())
        fixedSize = dialog.minimumSize() + QSize(0, kBarHeight);
    QSize size = dialog.size();
    if (!size.isEmpty())
        size += QSize(0, kBarHeight);

    auto* bar = new DecoratedTitleBar(dialog.windowTitle(), dialog.windowIcon(), false, false,
                                      &dialog);
    bar->setTheme(theme);

    auto* content = new QWidget;
    content->setObjectName(kContentName);
    // setLayout steals a layout from the widget that holds it, with every managed widget.
    content->setLayout(oldLayout);
    auto* wrapper = new QWidget;
    wrapper->setObjectName(kWrapperName);
    auto* wrapperLayout = new QVBoxLayout(wrapper);
    wrapperLayout->setContentsMargins(5, 5, 5, 5);
    wrapperLayout->addWidget(content);

    if (isGrid) {
        auto* grid = new QGridLayout(&dialog);
        grid->setContentsMargins(1, 1, 1, 0);
        grid->setSpacing(0);
        grid->addWidget(bar, 0, 0);
        grid->addWidget(wrapper, 1, 0);
    } else if (isBox) {
        auto* box = new QVBoxLayout(&dialog);
        box->setContentsMargins(1, 1, 1, 0);
        box->setSpacing(0);
        box->addWidget(bar);
        box->addWidget(wrapper);
    } else {
        qDebug() << "dlg 的布局是其他类型:" << oldLayout->metaObject()->className();
    }
    // Added to the dialog's own sheet (a ground of its own stays).
    dialog.setStyleSheet(dialog.styleSheet() + QLatin1String(kBorderRule));
    if (fixedSize.isValid())
        dialog.setFixedSize(fixedSize);
    else if (!size.isEmpty())
        dialog.resize(size);
}

void restoreLight(QWidget& dialog) {
    if (!(dialog.windowFlags() & Qt::FramelessWindowHint))
        return;
    auto* content = dialog.findChild<QWidget*>(kContentName, Qt::FindChildrenRecursively);
    auto* wrapper = dialog.findChild<QWidget*>(kWrapperName, Qt::FindDirectChildrenOnly);
    auto* bar = dialog.findChild<DecoratedTitleBar*>(QString(), Qt::FindDirectChildrenOnly);
    if (!content || !wrapper || !bar)
        return;
    dialog.setWindowFlags(dialog.windowFlags() & ~Qt::FramelessWindowHint);
    bar->deleteLater();
    delete dialog.layout();
    QLayout* inner = content->layout();
    if (inner)
        dialog.setLayout(inner);
    wrapper->deleteLater();
    dialog.setStyleSheet(dialog.styleSheet().remove(QLatin1String(kBorderRule)));
    dialog.setMinimumSize(0, 0);
    dialog.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    dialog.adjustSize();
}

}  // namespace

void attachCustomTitleBarForDialog(QWidget& dialog, bool restore) {
    if (ThemeHelper::isDarkTheme())
        attachBar(dialog, QStringLiteral("dark"));
    else if (restore)
        restoreLight(dialog);
}

void attachOwnTitleBar(QWidget& dialog) {
    attachBar(dialog,
              ThemeHelper::isDarkTheme() ? QStringLiteral("dark") : QStringLiteral("light"));
}

void placeFramelessDialogsWhereQtPlacesThem() {
    static PlaceFramelessDialogs* filter = nullptr;
    if (!filter && qApp) {
        filter = new PlaceFramelessDialogs(qApp);
        qApp->installEventFilter(filter);
    }
}
