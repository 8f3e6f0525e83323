/*
 * Turns a page's JSON request into a call of one of SqliteHelp's statement builders, or refuses
 * it. runPageSql finds the kind of request, checks table, fields and values against the allow-list
 * and the schema, and passes the condition to rewriteCondition. That splits it with tokenize and
 * rebuilds it from known pieces: schema column names, fixed keywords, operators and "?" places,
 * with the literals collected in binds in the same order. All checks come before the builder is
 * called, so a refused request changes no row.
 */
#include "foundation/data/pagesql.h"

#include "foundation/data/sqlitehelp.h"
#include "foundation/files/jsontext.h"

#include <QJsonArray>
#include <QSqlQuery>
#include <QVector>
#include <memory>

namespace {

// For Text, the token holds the value itself, without the outer quotes and with doubled quotes
// already made single.
struct Token {
    enum Kind { Word, Number, Text, Operator } kind;
    QString text;
};

bool isWordStart(QChar c) {
    return c == QLatin1Char('_') || (c.unicode() < 128 && c.isLetter());
}
bool isWordPart(QChar c) {
    return isWordStart(c) || (c.unicode() < 128 && c.isDigit());
}

// Splits a condition into words, numbers, quoted texts and comparison operators. Anything else
// (parentheses, semicolons, comments, double quotes) makes the whole condition unusable.
bool tokenize(const QString& text, QVector<Token>& tokens) {
    int i = 0;
    const int n = text.size();
    while (i < n) {
        const QChar c = text.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (isWordStart(c)) {
            int j = i;
            while (j < n && isWordPart(text.at(j)))
                ++j;
            tokens.push_back({Token::Word, text.mid(i, j - i)});
            i = j;
        } else if (c.isDigit() || (c == QLatin1Char('-') && i + 1 < n && text.at(i + 1).isDigit())) {
            // A minus sign counts only directly before a digit, so "-5" is one token while "- 5"
            // fails.
            int j = i + 1;
            // One dot is taken: "1.5" is a number, while in "1.2.3" the second dot starts no token
            // and the condition fails.
            bool dot = false;
            while (j < n && (text.at(j).isDigit() || (!dot && text.at(j) == QLatin1Char('.')))) {
                dot = dot || text.at(j) == QLatin1Char('.');
                ++j;
            }
            // Letters right behind a number, as in "12ab", are refused rather than split into two
            // tokens.
            if (j < n && isWordPart(text.at(j)))
                return false;
            tokens.push_back({Token::Number, text.mid(i, j - i)});
            i = j;
        } else if (c == QLatin1Char('\'')) {
            QString value;
            int j = i + 1;
            bool closed = false;
            while (j < n) {
                if (text.at(j) == QLatin1Char('\'')) {
                    // A doubled quote is one quote of the value: 'it''s' yields it's. A single one
                    // ends the text.
                    if (j + 1 < n && text.at(j + 1) == QLatin1Char('\'')) {
                        value += QLatin1Char('\'');
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                value += text.at(j++);
            }
            if (!closed)
                return false;
            tokens.push_back({Token::Text, value});
            i = j;
        } else {
            // Two-character operators come first; with "<" ahead of "<=", the input "<=" would
            // split into two tokens.
            static const char* const operators[] = {"<=", ">=", "<>", "!=", "==", "=", "<", ">"};
            bool matched = false;
            for (const char* op : operators) {
                const QLatin1String candidate(op);
                if (text.midRef(i, candidate.size()) == candidate) {
                    tokens.push_back({Token::Operator, candidate});
                    i += candidate.size();
                    matched = true;
                    break;
                }
            }
            if (!matched)
                return false;
        }
    }
    return true;
}

bool isKeyword(const Token& token, const char* word) {
    return token.kind == Token::Word && token.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool isReserved(const Token& token) {
    // These words are not accepted as column names, so a keyword in the wrong place fails instead
    // of naming a column.
    for (const char* word : {"AND", "OR", "NOT", "IS", "NULL", "LIKE", "ORDER", "BY", "ASC", "DESC",
                             "LIMIT", "SELECT"})
        if (isKeyword(token, word))
            return true;
    return false;
}

// The column's name as the schema spells it; empty when the table has no such column.
QString schemaColumn(const QStringList& columns, const QString& name) {
    // Returning the schema's own string keeps the page's spelling of a name out of the statement.
    for (const QString& column : columns)
        if (column.compare(name, Qt::CaseInsensitive) == 0)
            return column;
    return QString();
}

// Rewrites a page's condition with "?" in place of each literal; false when it is anything but
// comparisons of columns with literals, AND/OR, ORDER BY and LIMIT.
bool rewriteCondition(const QString& text, const QStringList& columns, QString& condition,
                      QVariantList& binds) {
    // With columns uid and name, "UID = 7 and name like 'A%' order by uid desc limit 10" becomes
    // "uid = ? AND name LIKE ? ORDER BY uid DESC LIMIT 10", with 7 and A% in binds.
    QVector<Token> tokens;
    if (!tokenize(text, tokens))
        return false;
    QStringList parts;
    int i = 0;
    const int n = tokens.size();
    // Takes the column at i and steps past it. The end of the tokens, another kind of token, a
    // reserved word or an unknown name gives false, and the whole condition is then given up.
    auto column = [&](QString& out) {
        if (i >= n || tokens[i].kind != Token::Word || isReserved(tokens[i]))
            return false;
        out = schemaColumn(columns, tokens[i].text);
        ++i;
        return !out.isEmpty();
    };
    bool first = true;
    while (i < n && !isKeyword(tokens[i], "ORDER") && !isKeyword(tokens[i], "LIMIT")) {
        // Every comparison after the first needs AND or OR ahead of it; a trailing AND fails
        // because no column follows.
        if (!first) {
            if (!isKeyword(tokens[i], "AND") && !isKeyword(tokens[i], "OR"))
                return false;
            parts << tokens[i].text.toUpper();
            ++i;
        }
        first = false;
        QString name;
        if (!column(name) || i >= n)
            return false;
        // IS takes only NULL or NOT NULL; both are written out as keywords, so nothing is bound.
        if (isKeyword(tokens[i], "IS")) {
            ++i;
            const bool negated = i < n && isKeyword(tokens[i], "NOT");
            if (negated)
                ++i;
            if (i >= n || !isKeyword(tokens[i], "NULL"))
                return false;
            ++i;
            parts << name + (negated ? QStringLiteral(" IS NOT NULL") : QStringLiteral(" IS NULL"));
            continue;
        }
        QString op;
        if (tokens[i].kind == Token::Operator)
            op = tokens[i].text;
        else if (isKeyword(tokens[i], "LIKE"))
            op = QStringLiteral("LIKE");
        else
            return false;
        ++i;
        if (i >= n)
            return false;
        const Token& literal = tokens[i++];
        if (literal.kind == Token::Text) {
            binds << literal.text;
        } else if (literal.kind == Token::Number) {
            bool whole = false;
            // Whole numbers that fit 64 bits are bound as integers. 7.5 fails toLongLong and is
            // bound as a double, as is an integer too large for it.
            const qlonglong value = literal.text.toLongLong(&whole);
            binds << (whole ? QVariant(value) : QVariant(literal.text.toDouble()));
        } else if (isKeyword(literal, "NULL")) {
            // Bound as SQL NULL, so "a = NULL" keeps its SQL meaning and matches no row; finding
            // null cells takes IS NULL.
            binds << QVariant();
        } else {
            return false;
        }
        parts << QStringLiteral("%1 %2 ?").arg(name, op);
    }
    if (!first && parts.isEmpty())
        return false;
    if (i < n && isKeyword(tokens[i], "ORDER")) {
        ++i;
        if (i >= n || !isKeyword(tokens[i], "BY"))
            return false;
        ++i;
        QString name;
        if (!column(name))
            return false;
        QString order = QStringLiteral("ORDER BY ") + name;
        if (i < n && (isKeyword(tokens[i], "ASC") || isKeyword(tokens[i], "DESC")))
            order += QLatin1Char(' ') + tokens[i++].text.toUpper();
        parts << order;
    }
    // The limit goes in as text, but only after a trip through an integer. A fraction fails the
    // conversion, and a negative value is refused because SQLite reads it as no limit.
    if (i < n && isKeyword(tokens[i], "LIMIT")) {
        ++i;
        bool ok = false;
        const qlonglong limit = i < n && tokens[i].kind == Token::Number ? tokens[i].text.toLongLong(&ok) : -1;
        if (!ok || limit < 0)
            return false;
        ++i;
        parts << QStringLiteral("LIMIT %1").arg(limit);
    }
    // Tokens left over, such as OFFSET 10 after the limit, refuse the condition.
    if (i != n)
        return false;
    condition = parts.join(QLatin1Char(' '));
    return true;
}

QJsonObject status(int code, const QString& message) {
    return QJsonObject{{QStringLiteral("status"), code}, {QStringLiteral("message"), message}};
}

} // namespace

PageSqlAnswer runPageSql(SqliteHelp& db, const QString& requestText,
                         const QStringList& allowedTables) {
    PageSqlAnswer answer;
    const QJsonObject request = getJsonObjectFromString(requestText);
    if (request.isEmpty())
        return answer;
    const QString type = request.value(QStringLiteral("type")).toString().toLower();
    const QString rawCondition = request.value(QStringLiteral("cond")).toString();
    const QJsonArray tables = request.value(QStringLiteral("tables")).toArray();
    const QJsonArray fieldArray = request.value(QStringLiteral("fields")).toArray();
    const QJsonArray valueArray = request.value(QStringLiteral("values")).toArray();
    // Only the first listed table counts; later entries are ignored.
    const QString table = tables.isEmpty() ? QString() : tables.first().toString();

    struct Kind {
        const char* type;
        int failure;
        const char* failureText;
    };
    // The failure answer of each kind. Select has no text here because refuse builds its message,
    // and delete answers 200 even when refused.
    static const Kind kinds[] = {{"select", 300, nullptr},
                                 {"insert", 302, "InsertFailed"},
                                 {"insertorupdate", 304, "insertOrUpdate failed"},
                                 {"update", 303, "UpdateFailed"},
                                 {"delete", 200, "Succeed"}};
    const Kind* kind = nullptr;
    for (const Kind& candidate : kinds)
        if (type == QLatin1String(candidate.type))
            kind = &candidate;
    if (!kind) {
        answer.reply = status(0, QString());
        return answer;
    }
    const bool isSelect = type == QLatin1String("select");
    const bool isDelete = type == QLatin1String("delete");
    // Needs kind to be set, since it reads the failure code from it. For a select it puts a
    // statement together purely as text for the message; nothing runs it.
    auto refuse = [&] {
        answer.refused = true;
        if (isSelect) {
            QStringList fieldTexts;
            for (const QJsonValue& field : fieldArray)
                fieldTexts << field.toString();
            QString sql = QStringLiteral("SELECT %1 FROM %2 ").arg(fieldTexts.join(','), table);
            if (!rawCondition.isEmpty())
                sql += QStringLiteral("WHERE %1").arg(rawCondition);
            answer.reply = status(300, QStringLiteral("query is nullptr on sql:%1;!").arg(sql));
        } else {
            answer.reply = status(kind->failure, QLatin1String(kind->failureText));
        }
        return answer;
    };

    bool allowed = false;
    for (const QString& name : allowedTables)
        allowed = allowed || name.compare(table, Qt::CaseInsensitive) == 0;
    // The schema is asked only for an allowed table; otherwise the empty list leads to the same
    // refusal as a table without columns.
    const QStringList columns = allowed ? db.columnNames(table) : QStringList();
    if (columns.isEmpty())
        return refuse();
    QVector<QString> fields;
    for (const QJsonValue& field : fieldArray) {
        const QString column = schemaColumn(columns, field.toString());
        if (!field.isString() || column.isEmpty())
            return refuse();
        fields << column;
    }
    QVector<QVariant> values;
    for (const QJsonValue& value : valueArray) {
        if (value.isArray() || value.isObject())
            return refuse();
        values << jsonValueToVariant(value);
    }
    // Delete uses no fields, so it may come without them. Insert and both updates need one value
    // for each field, so there the counts must match.
    if (!isDelete && fields.isEmpty())
        return refuse();
    if (!isSelect && !isDelete && values.size() != fields.size())
        return refuse();
    QString condition;
    QVariantList binds;
    if (!rewriteCondition(rawCondition, columns, condition, binds))
        return refuse();
    // Updates need a condition: a page never means every row.
    if ((type == QLatin1String("update") || type == QLatin1String("insertorupdate")) &&
        condition.isEmpty())
        return refuse();

    bool ok = true;
    if (isSelect) {
        answer.reply = db.select(table, fields, condition, binds);
        return answer;
    } else if (type == QLatin1String("insert")) {
        ok = db.insert(table, fields, values);
    } else if (type == QLatin1String("insertorupdate")) {
        ok = db.insertOrUpdate(table, fields, values, condition, binds);
    } else if (type == QLatin1String("update")) {
        ok = db.update(table, fields, values, condition, binds);
    } else {
        // No result is looked at here, so ok stays true and the page gets 200.
        db.deleteRows(table, condition, binds);
    }
    answer.reply = ok ? status(200, QStringLiteral("Succeed"))
                      : status(kind->failure, QLatin1String(kind->failureText));
    return answer;
}
