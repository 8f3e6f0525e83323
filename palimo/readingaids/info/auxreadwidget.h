// AuxReadWidget: the information tab ("tab_4") of a document window's left area.
//
// It shows what the background analysis extracted from the document (type, title, authors,
// source, DOI, publication date, issue, abstract, keywords) and, on a second page, the document
// file's attributes. The title, the abstract and the authors are corrected in place (the field
// editors, auxreadwidgetfields.cpp and auxreadwidgetauthors.cpp); every correction goes into the
// document-information result through xmlutils' editors. After loading the result the panel
// looks the document's published record up online (auxreadwidgetlookup.cpp) and applies it.
//
// The document window creates it without a parent, hands it the result paths as the analysis
// reports them (setCommonDatasPath, setAuxReadingData), calls activateInfoPage when the tab
// becomes active and closes the left area on requestClose.
//
// Threads: GUI thread only. The look-ups wait in nested event loops of up to 5000 ms; the panel
// may be destroyed meanwhile, and every look-up checks, through `closing` and a weak
// reference, that it still exists before touching itself. Nothing throws; failed look-ups and
// edits change nothing and report nothing.
#pragma once

#include "foundation/network/field.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class QFrame;
class QPushButton;
struct AuxReadWidgetForm;

class AuxReadWidget : public QWidget {
    Q_OBJECT
public:
    explicit AuxReadWidget(QWidget* parent = nullptr);
    ~AuxReadWidget() override;

    // The common-data result (kept when not empty).
    void setCommonDatasPath(const QString& path);
    // The document-information task finished; refreshes at once while the panel is visible.
    void setAuxReadingData(const QString& cacheFolder, const QString& resultPath,
                           const QString& documentPath);
    // The information tab became active: the first time after the data arrived, shows the
    // information page and refreshes.
    void activateInfoPage();
    void setCloseButtonVisible(bool visible);

    // ---- look-up (auxreadwidgetlookup.cpp) ----
    // The database code of a record's type as the type list's row: 0 journal article ... 5
    // other (any code not listed).
    static int documentTypeIndex(const QString& databaseCode);
    // The literature search; false when it was not answered or the panel went away meanwhile.
    bool sendHttpPostRequest(const QString& query, const QString& cloudAuth, Field& record);
    // The semantic search (a GET); false on an error or when the panel went away meanwhile.
    bool sendHttpPostRequestBySemantic(const QString& url, const QString& cloudAuth,
                                       Field& record);
    static void JsonParsingOfField(const QByteArray& reply, Field& record);
    // The application service's semantic search address for title (one query value).
    static QString semanticSearchUrl(const QString& title);

    // For the document window and tests.
    const Field& record() const { return m_record; }
    QString resultPath() const { return m_resultPath; }
    AuxReadWidgetForm& form() const { return *ui; }

signals:
    void requestClose();
    void queryFileInfoFinished();

public slots:
    void title_textChanged();
    void abstract_textChanged();
    void comboBox_currentIndexChanged();
    void on_pbt_title_chg_clicked();
    void on_pbt_abs_chg_clicked();
    void handleFocusInLineEdit();
    void handleFocusOutLineEdit();
    void handleFocusInAuxChildWidget();
    void handleFocusOutAuxChildWidget();
    void pbt_author_delete();
    void pbt_author_confirm();
    void on_pbt_add_clicked();
    void on_pbt_more_clicked();
    void on_pbt_ar_close_clicked();
    void on_AuxReadWidget_windowTitleChanged(const QString& title);
    void on_pbt_copy_clicked();
    void on_pbt_info_header_clicked();
    void on_pbt_attr_header_clicked();
    void saveQueryFileInfo();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setupForm();
    void layoutFieldAreas();
    void refreshInformation();
    void loadFileAttributes();
    // Field editors.
    void rebuildAuthorRows();
    // Appends rows for list, numbered from firstRow.
    void buildAuthorRows(const QStringList& list, int firstRow = 1);
    void clearAuthorRows();
    void saveAuthorRow(QPushButton* confirmButton);
    int authorRowOf(const QObject* sender) const;
    void showKeywords(const QStringList& list);
    void layoutAbstract();
    void showAbstract();
    void setAbstractButton(bool expanded);
    void setAbstractHeights(int lines);
    int abstractLines(const QString& text) const;
    void elideAuthorTexts();
    void setAuthorsHeight(int rows);
    // Look-up.
    void queryByDoiOrId(Field& record);
    void queryByTitle(Field& record);
    bool queryLiterature(Field& record, const QString& query);
    void lookUp();

    std::unique_ptr<AuxReadWidgetForm> ui;
    int rowHeight = 35;
    int authorCount = 0;
    int keywordCount = 0;
    bool editingAbstract = false;
    bool authorsExpanded = false;
    bool isChinese = true;
    bool isScanFile = false;
    bool hasResult = false;
    bool dataReady = false;
    bool lookupStarted = false;
    bool attributesLoaded = false;
    QStringList authors;
    QString fullAbstract;
    QString documentPath;
    QString m_resultPath;
    QString commonDataPath;
    QString fileDoi;
    QString filePropertyName;
    Field m_record;
    QFrame* dividingLine = nullptr;
    bool closing = false;
};

// Parser of the semantic search reply: title, abstract, authors and, with authors, the
// journal, the DOI and the publication date of the first hit.
void JsonParsingOfFieldBySematic(const QByteArray& reply, Field& record);
