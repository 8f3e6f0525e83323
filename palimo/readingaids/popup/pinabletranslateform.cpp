#include "readingaids/popup/pinabletranslateform.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>

namespace {
constexpr int kWidth = 530;
constexpr int kHeight = 285;

QPointer<PinableTranslateForm>& thePopup()
{
    static QPointer<PinableTranslateForm> popup;
    return popup;
}
} // namespace

PinableTranslateForm::PinableTranslateForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PinableTranslateForm"));
    setWindowTitle(QStringLiteral("Form"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_StyledBackground);
    resize(kWidth, kHeight);

    const auto place = [](QWidget* w, const char* name, int x, int y, int width, int height) {
        w->setObjectName(QString::fromLatin1(name));
        w->setGeometry(x, y, width, height);
    };
    m_wordTransLabel = new QLabel(tr("划词翻译"), this);
    place(m_wordTransLabel, "wordTransLabel", 19, 11, 54, 18);
    m_languageLabel = new QLabel(tr("自动检测："), this);
    place(m_languageLabel, "languageLabel", 88, 7, 126, 26);
    m_pinableButton = new QPushButton(this);
    m_pinableButton->setCheckable(true);
    place(m_pinableButton, "pinableButton", 469, 14, 11, 14);
    m_closeButton = new QPushButton(this);
    place(m_closeButton, "closeButton", 497, 14, 13, 13);
    for (int y : {40, 241}) {
        auto* line = new QFrame(this);
        line->setFrameShape(QFrame::HLine);
        line->setGeometry(20, y, 490, 2);
    }
    m_contentTextEdit = new QTextEdit(this);
    m_contentTextEdit->setReadOnly(true);
    place(m_contentTextEdit, "contentTextEdit", 27, 51, 483, 181);

    m_pinableButton->setToolTip(tr("锁定面板"));
    connect(m_pinableButton, &QPushButton::toggled, this, &PinableTranslateForm::togglePinned);
    connect(m_closeButton, &QPushButton::clicked, this, [this] {
        close();
        m_pinableButton->setChecked(false);
    });
}

PinableTranslateForm* PinableTranslateForm::instance(QWidget* parent)
{
    QPointer<PinableTranslateForm>& popup = thePopup();
    if (!popup)
        popup = new PinableTranslateForm(parent);
    return popup;
}

PinableTranslateForm* PinableTranslateForm::existing()
{
    return thePopup();
}

bool PinableTranslateForm::isPinned() const
{
    return m_pinableButton->isChecked();
}

void PinableTranslateForm::setContents(const QString& text, int direction)
{
    m_text = text;
    m_direction = direction;
    m_languageLabel->setText(direction == 1   ? tr("自动检测：中译英")
                             : direction == 2 ? tr("自动检测：英译中")
                                              : tr("自动检测："));
}

void PinableTranslateForm::togglePinned(bool on)
{
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (visible)
        show(); // changing the flags hides a shown window
    m_pinableButton->setToolTip(on ? tr("取消锁定") : tr("锁定面板"));
}
