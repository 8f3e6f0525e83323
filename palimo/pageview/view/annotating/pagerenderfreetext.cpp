// PageRender: editing the free-text family in place. One editor over the box while the user
// types; the box grows with the text; the end of the edit decides whether the object joins the
// document, is saved as changed or goes away.
#include "pageview/view/pagerender.h"

#include "annotations/model/noteobject.h"
#include "annotations/objects/freetextobject.h"
#include "annotations/widgets/notesetupsimple.h"
#include "pageview/shared/pageviewhost.h"

#include <QTextEdit>

#include <algorithm>

QTextEdit* PageRender::getFreeTextEdit()
{
    if (m_freeTextEdit)
        return m_freeTextEdit;
    m_freeTextEdit = new QTextEdit(viewport());
    m_freeTextEdit->setMinimumSize(60, 30);
    m_freeTextEdit->setObjectName(QStringLiteral("freetext_edit"));
    m_freeTextEdit->setStyleSheet(
        QStringLiteral("QTextEdit#freetext_edit{border:none;background:transparent;}"));
    m_freeTextEdit->setAutoFillBackground(false);
    m_freeTextEdit->setFocusPolicy(Qt::StrongFocus);
    m_freeTextEdit->installEventFilter(this);
    connect(m_freeTextEdit, &QTextEdit::textChanged, this, &PageRender::onFreeTextChanged);
    m_freeTextEdit->hide();
    return m_freeTextEdit;
}

void PageRender::editFreeText(NoteObject* object)
{
    if (!dynamic_cast<FreeTextObject*>(object) || object == m_editObject)
        return;
    endEdit();
    m_editObject = object;
    beginEdit();
}

void PageRender::beginEdit()
{
    if (!m_editObject)
        return;
    m_editObject->beginEdit(this);
    if (m_host->showAnnotationToolbar())
        showNoteQuickBar(m_editObject);
}

void PageRender::onFreeTextChanged()
{
    if (!m_editObject)
        return;
    m_editObject->layoutEditor(this);
    m_editObject->buildOutline();
    updateObjectArea(m_editObject);
    // A bar below the box would soon sit on the growing text.
    if (m_host->showAnnotationToolbar() && m_quickBar
        && m_quickBar->geometry().top() > m_freeTextEdit->geometry().top())
        showNoteQuickBar(m_editObject);
}

void PageRender::endEdit()
{
    if (!m_editObject)
        return;
    if (m_host->showAnnotationToolbar() && m_quickBar)
        m_quickBar->hide();
    NoteObject* object = m_editObject;
    m_editObject = nullptr;
    // Set only for a box that is not in the document yet; it goes with this scope unless it
    // joins the document below.
    std::unique_ptr<NoteObject> fresh = std::move(m_newEditObject);
    object->endEdit(this);
    updateObjectArea(object);
    const bool listed = std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end();
    if (object->description.isEmpty()) {
        if (listed)
            removeObject(object, true, true);
        else if (m_quickBar && m_quickBar->noteObject() == object)
            m_quickBar->setNoteObject(nullptr);
    } else if (!listed) {
        addObject(fresh.release(), true, true);
    } else {
        onObjectModified(nullptr, object, true);
    }
}
