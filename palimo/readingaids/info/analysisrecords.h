// The plain records the analysis result readers (xmlutils.h) return: catalog entries, the
// common values of a document, and the pictures the page-image analysis kept. Values only; no
// record owns anything beyond its Qt containers.
#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVector>

// One catalog entry. x and y are the top-left corner of the entry's rectangle as fractions of
// the page (0 when the entry has no position).
struct CatalogDatas {
    int nodeID = 0;
    int parentID = 0;
    int pageNum = 0;
    float x = 0;
    float y = 0;
    QString text;
};
Q_DECLARE_METATYPE(CatalogDatas)

// The five common values as stored ("true", "false" or a decimal number); empty when missing.
struct CommonDatasValues {
    QString isScanFile;
    QString isChinese;
    QString IsTranslationAllowed;
    QString pageCount;
    QString charCount;

    // The five values in the order above; the page view keeps them as a list.
    operator QStringList() const {
        return {isScanFile, isChinese, IsTranslationAllowed, pageCount, charCount};
    }
};

// One embedded picture of the page-image result; path is the image file the analysis saved.
struct PictureInfo {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int nBPC = 0;
    int width = 0;
    int height = 0;
    int bRot = 0;
    QString path;
    int saveReturn = 0;
    int page = 0;
    int index = 0;
};

// The kept pictures of one page element, in document order.
struct PagePictures {
    int count = 0;
    QVector<PictureInfo> pictures;
};
