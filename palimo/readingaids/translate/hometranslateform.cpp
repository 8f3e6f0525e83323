#include "readingaids/translate/hometranslateform.h"

HomeTranslateForm::HomeTranslateForm(QWidget* parent) : QWidget(parent) {}

void HomeTranslateForm::addTranslateFilesOnTranslate(QString translatedItem) {
    Q_UNUSED(translatedItem)
}

void HomeTranslateForm::updateTranslateProgressOnTranslate(QString id, int state, int progress) {
    Q_UNUSED(id)
    Q_UNUSED(state)
    Q_UNUSED(progress)
}

void HomeTranslateForm::updateTranslateFilesOnTranslate(QString oldFileId, QString newFileId,
                                                        QString newFilePath) {
    Q_UNUSED(oldFileId)
    Q_UNUSED(newFileId)
    Q_UNUSED(newFilePath)
}

void HomeTranslateForm::onSigLoginStateChange(bool isLogin) {
    Q_UNUSED(isLogin)
}

void HomeTranslateForm::onSigMireloLoginStateChange() {}
