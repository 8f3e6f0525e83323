// Field: the literature record of the online look-up of a document (title, authors, abstract,
// keywords and the bibliographic details). A plain value; a default record has empty texts and
// lists and count 0. Look-ups append to the lists and never clear them.
#pragma once

#include <QString>
#include <QStringList>

struct Field {
    int count = 0; // hits the literature search reported
    QString type;  // database code of the first hit ("JNLA", "DSRT", ...)
    QString title;
    QStringList authors;
    QString summary; // abstract
    QStringList keywords;
    QString source; // journal, conference or newspaper
    QString doi;
    QString date;    // publication date as the service gives it
    QString issueno; // volume
    QString issue;
    QString language;
};
