#pragma once
// HomeTranslateForm: the home tab's page of whole-document translations. Only its surface
// exists so far (the home tab places it and connects these signals and slots); the list itself
// comes with the translation records. GUI thread only.
#include <QWidget>

class HomeTranslateForm : public QWidget {
    Q_OBJECT
public:
    explicit HomeTranslateForm(QWidget* parent = nullptr);

signals:
    void openLocalFile(QString strFilePath, QString strLastReadFilePosInfo, QString callbackName);
    void openHWCFile(QString strFilePath, QString strFileId, QString strNoteId,
                     QString strCallBackName, QString callbackName);
    void openDragInFileInWeb(QString strFilePath);

public slots:
    void addTranslateFilesOnTranslate(QString translatedItem);
    void updateTranslateProgressOnTranslate(QString id, int state, int progress);
    void updateTranslateFilesOnTranslate(QString oldFileId, QString newFileId, QString newFilePath);
    void onSigLoginStateChange(bool isLogin);
    void onSigMireloLoginStateChange();
};
