#pragma once
// The side-bar panel that lists a document's annotations page by page. It knows every
// annotation of the document (pointers the page view owns; it never deletes one) but makes rows
// lazily, eight at a time, so that a document with thousands of annotations opens at once. It
// also asks for import and export of the notes and shows their result in a box that closes
// itself. GUI thread only.
#include <QList>
#include <QMap>
#include <QString>
#include <QWidget>

class NoteObject;
class NotePageWidget;
class NoteWidget;
class QFrame;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QScrollBar;
class QToolButton;
struct AttachmentObject;

class NotelistWidget : public QWidget {
    Q_OBJECT
public:
    explicit NotelistWidget(QWidget* parent = nullptr);

    void AddItemToList(NoteObject* object);
    void UpdateItemInList(NoteObject* object);
    void UpdateAttachItems(AttachmentObject* record);
    void setDocumentPath(const QString& path);
    void setCloseButtonVisible(bool visible);
    QToolButton* visualNoteToolButton() const { return m_visualNoteButton; }
    void selectItemAt(int index);
    void loadNextItems();
    void showAutoCloseMessageBox(int kind);
    void enableLoading();

    // For the document window and tests: the entries in order and the list.
    const QList<NoteObject*>& entries() const { return m_entries; }
    QListWidget* listWidget() const { return m_list; }
    int shownCount() const { return m_shownCount; }

signals:
    void rowitemSelectionChanged(NoteObject* pObejct);
    void requestClose();
    void deleteClicked(NoteObject* pObejct);
    void importNewNote(QString strNotePath);
    void exportNote(QString strSavePath, bool bSaveWithFile);
    void SIG_LinkNoteObject(NoteObject* pObejct);
    void SIG_OpenAttachFile(QString szName, int nPage);

public slots:
    void OnOutSelectItem(NoteObject* pObejct);
    void RemoveItemFromList(NoteObject* pObejct);
    void onStartLoadNewNotes();

private slots:
    void on_notelistwidget_windowTitleChanged(const QString& title);
    void on_pbt_nl_close_clicked();
    void onImport();
    void on_deleteClicked(NoteWidget* note);
    void on_doubleClicked(NoteWidget* note);
    void on_hidePageNotes(int page);
    void on_showPageNotes(int page);
    void on_listWidget_itemPressed();
    void onScroll(int value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void enterEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setupForm();
    void reset();
    void insertRows(NoteObject* object);
    int insertionRow(int page) const;
    int rowOfPage(int page) const;
    void refreshPageHeader(int page);
    int rowOfNote(const QString& id) const;
    int entryIndexOf(const QString& id) const;
    void forgetEntry(NoteObject* object, bool hadRow);
    void setPageRowsHidden(int page, bool hidden);
    void setupExportButton(bool merge);
    void exportNotes(bool merge);
    void showEmptyState(bool empty);
    QScrollBar* scrollBar();

    QString m_documentPath;
    QString m_documentSuffix;
    QMenu* m_exportMenu = nullptr;
    QMetaObject::Connection m_exportClicked;
    QList<NoteObject*> m_entries;
    QList<int> m_entryHasRow;
    QMap<int, int> m_pageHasHeader;
    QMap<int, int> m_pageTotal;
    QMap<int, int> m_pageVisible;
    int m_shownCount = 0;
    int m_batchSize = 8;
    int m_headerRowHeight = 35;
    int m_noteRowHeight = 90;
    bool m_loading = false;
    bool m_loadEnabled = false;
    // Objects that reached AddItemToList during the running import, listed or not.
    int m_importAdded = -1;
    QScrollBar* m_scrollBar = nullptr;
    QFrame* m_dividingLine = nullptr;

    QLabel* m_title = nullptr;
    QPushButton* m_import = nullptr;
    QPushButton* m_export = nullptr;
    QToolButton* m_visualNoteButton = nullptr;
    QPushButton* m_close = nullptr;
    QWidget* m_notes = nullptr;
    QListWidget* m_list = nullptr;
    QWidget* m_notesNull = nullptr;
};
