/*
 * Gives each test a seeded database and the report runner's steps over it. addOrg and addPerson
 * return keys that a test passes into addCall and addAction. prepare then builds a named report
 * document with a clause, usually one of the order constants wrapped by whereRange or rangeClause.
 * After rendering, the free helpers textsOf, bodyTexts, withoutEmpty and csvColumn pick texts or
 * CSV values out of the result. Status, type, method and resolution go in as descriptions: valueId
 * turns each into a value-list key, adding the value if it is missing.
 */
#pragma once

#include "Dataset.h"
#include "RenderedReport.h"
#include "ReportDocument.h"
#include "ReportValueFormat.h"
#include "TestStore.h"

#include <QDateTime>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <optional>

// A seeded database that a test fills with organisations, people, calls and actions, and the
// report runner's steps over it: captions, clause, range, pages.
class ReportDefsFixture : public ::testing::Test
{
protected:
    // A test fills this in declaration order, e.g. {"A1", jan(10), "Open", carl}. addCall writes a
    // key of 0, an empty description and empty notes as NULL.
    struct Call
    {
        QString ref;
        QDateTime input;
        QString status = QStringLiteral("Open");
        int contact = 0;            // 0: none
        int owner = 0;
        // nullopt is written as a NULL column.
        std::optional<QDateTime> due;
        std::optional<QDateTime> resolved;
        QString type;               // descriptions of values; empty: none
        QString method;
        QString resolution;
        // Only the first five entries are bound, to User1..User5; missing ones become NULL.
        QStringList user;           // User1..
        QString notes;
    };
    // Uses the same conventions as Call: an owner of 0 becomes NULL, and the status is looked up
    // in the same Status category.
    struct Action
    {
        QString ref;
        QDateTime input;
        int owner = 0;
        QString status = QStringLiteral("Open");
        std::optional<QDateTime> resolved;
        QString notes;
    };

    // The orders of the report runner's clauses.
    static inline const QString kStatusOrder =
        QStringLiteral("ORDER BY tblCall.statusID, tblOrganization.OrganizationName");
    // Orders by organisation name, then call, then action input time, so one call's actions print
    // together and in input order.
    static inline const QString kCallsActionsOrder =
        QStringLiteral("ORDER BY tblOrganization.OrganizationName, tblCall.CallID, tblAction.InputDate");
    // Sorts slowest first; rows with no resolved date have a NULL difference, and the engine
    // decides where those go.
    static inline const QString kTurnaroundOrder =
        QStringLiteral("ORDER BY tblCall.[ResolvedDate]-tblCall.[InputDate] DESC");
    static inline const QString kStatisticsOrder = QStringLiteral("Order By tblCall.InputDate");

    // A fixed run time is given to every prepared document, so nothing printed depends on the
    // clock.
    static inline const QDateTime kRunTime{QDate(2004, 2, 3), QTime(16, 45)};
    // The default range runs from 5 Jan 00:01 to 31 Jan 23:59, so a call at jan(4) or on 1 Feb
    // falls outside it.
    static inline const QDateTime kFrom{QDate(2004, 1, 5), QTime(0, 1)};
    static inline const QDateTime kTo{QDate(2004, 1, 31), QTime(23, 59)};

    // For example, jan(11, 12) is 11 Jan 2004 at 12:00; with no hour given, the time is 09:00.
    static QDateTime jan(int day, int hour = 9, int minute = 0)
    {
        return QDateTime(QDate(2004, 1, day), QTime(hour, minute));
    }

    // A date-time as the runner writes it into a clause: " #mm-dd-yyyy hh:nn:ss# ".
    static QString literal(const QDateTime &t)
    {
        // Month comes first: jan(10) gives " #01-10-2004 09:00:00# ".
        return QStringLiteral(" #") + t.toString(QStringLiteral("MM-dd-yyyy HH:mm:ss")) + QStringLiteral("# ");
    }
    // lead holds the opening comparison on InputDate, so the clause can begin with WHERE or with
    // AND.
    static QString rangeClause(const QString &lead, const QString &order, const QDateTime &from = kFrom,
                               const QDateTime &to = kTo)
    {
        return lead + literal(from) + QStringLiteral(" AND tblCall.InputDate <= ") + literal(to) +
               QStringLiteral(" ") + order;
    }
    // With the defaults this gives " WHERE tblCall.InputDate >=  #01-05-2004 00:01:00#  AND
    // tblCall.InputDate <=  #01-31-2004 23:59:00#  " followed by the order.
    static QString whereRange(const QString &order, const QDateTime &from = kFrom, const QDateTime &to = kTo)
    {
        return rangeClause(QStringLiteral(" WHERE tblCall.InputDate >= "), order, from, to);
    }

    static QString shown(const QDateTime &t)
    {
        return ReportValueFormat::formatDateTime(t, QStringLiteral("ddddd hh:nn"));
    }
    // A date-time as a CSV export writes it, whatever the locale.
    static QString exported(const QDateTime &t) { return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

    // Runs an INSERT and returns the key it gave the row.
    int insert(const QString &jet, const QVariantMap &params)
    {
        // The key is read from the same query that ran the INSERT, so it is that row's key.
        const QSqlQuery q = e->select(jet, params);
        return e->lastInsertId(q).toInt();
    }

    // Maps 0 to a null value, so a missing contact, owner or organisation is stored as NULL rather
    // than as key 0.
    static QVariant keyOrNull(int id) { return id ? QVariant(id) : QVariant(); }
    static QVariant dateOrNull(const std::optional<QDateTime> &t) { return t ? QVariant(*t) : QVariant(); }

    // The value of a category with that description, added when the category lacks it.
    QVariant valueId(const QString &category, const QString &description)
    {
        // An empty description leaves the column NULL and adds no value with an empty description.
        if (description.isEmpty())
            return {};
        const QString find = QStringLiteral(
            "SELECT v.ValueID FROM tblValuesList v JOIN tblValueCategory c ON c.ValueCategoryID = "
            "v.ValueCategoryID WHERE c.ValueCategory = :c AND v.Description = :d");
        const QVariantMap params{{QStringLiteral("c"), category}, {QStringLiteral("d"), description}};
        QSqlQuery q = e->select(find, params);
        // An existing value is reused, so every "Open" call and action shares one key.
        if (q.next())
            return q.value(0);
        // Takes the category's key by its name, so the new value joins that category.
        return insert(QStringLiteral("INSERT INTO tblValuesList (ValueCategoryID, Description) SELECT "
                      "ValueCategoryID, :d FROM tblValueCategory WHERE ValueCategory = :c"),
                      params);
    }

    int addOrg(const QString &name)
    {
        return insert(QStringLiteral("INSERT INTO tblOrganization (OrganizationName) VALUES (:n)"),
                      {{QStringLiteral("n"), name}});
    }

    // With the default org of 0, OrgID is NULL: a person in no organisation.
    int addPerson(const QString &first, const QString &last, int org = 0)
    {
        return insert(QStringLiteral("INSERT INTO tblPerson (FirstName, LastName, OrgID) VALUES (:f, :l, :o)"),
                      {{QStringLiteral("f"), first},
                       {QStringLiteral("l"), last},
                       {QStringLiteral("o"), keyOrNull(org)}});
    }

    int addCall(const Call &c)
    {
        // The input time is written to both InputDate and TimeStamp. Each valueId call may insert
        // a value before the call itself is inserted.
        QVariantMap p{{QStringLiteral("ref"), c.ref},
                      {QStringLiteral("input"), c.input},
                      {QStringLiteral("stamp"), c.input},
                      {QStringLiteral("status"), valueId(QStringLiteral("Status"), c.status)},
                      {QStringLiteral("contact"), keyOrNull(c.contact)},
                      {QStringLiteral("owner"), keyOrNull(c.owner)},
                      {QStringLiteral("due"), dateOrNull(c.due)},
                      {QStringLiteral("resolved"), dateOrNull(c.resolved)},
                      {QStringLiteral("type"), valueId(QStringLiteral("Call Type"), c.type)},
                      {QStringLiteral("method"), valueId(QStringLiteral("Call Method"), c.method)},
                      {QStringLiteral("resolution"), valueId(QStringLiteral("Resolution Type"), c.resolution)},
                      {QStringLiteral("notes"), c.notes.isEmpty() ? QVariant() : QVariant(c.notes)}};
        // All five user columns are bound on every call; entries past the fifth are ignored.
        for (int i = 0; i < 5; ++i)
            p.insert(QStringLiteral("u%1").arg(i + 1), i < c.user.size() ? QVariant(c.user[i]) : QVariant());
        return insert(QStringLiteral(
                          "INSERT INTO tblCall (CallRef, InputDate, TimeStamp, StatusID, ContactID, OwnerID, DueDate, "
                          "ResolvedDate, TypeID, MethodID, ResolutionID, Notes, User1, User2, User3, User4, User5) "
                          "VALUES (:ref, :input, :stamp, :status, :contact, :owner, :due, :resolved, :type, :method, "
                          ":resolution, :notes, :u1, :u2, :u3, :u4, :u5)"),
                      p);
    }

    // call is a key returned by addCall.
    int addAction(int call, const Action &a)
    {
        return insert(QStringLiteral("INSERT INTO tblAction (CallID, ActionRef, InputDate, OwnerID, StatusID, "
                                     "ResolvedDate, Notes) VALUES (:call, :ref, :input, :owner, :status, "
                                     ":resolved, :notes)"),
                      {{QStringLiteral("call"), call},
                       {QStringLiteral("ref"), a.ref},
                       {QStringLiteral("input"), a.input},
                       {QStringLiteral("owner"), keyOrNull(a.owner)},
                       {QStringLiteral("status"), valueId(QStringLiteral("Status"), a.status)},
                       {QStringLiteral("resolved"), dateOrNull(a.resolved)},
                       {QStringLiteral("notes"), a.notes.isEmpty() ? QVariant() : QVariant(a.notes)}});
    }

    // A definition filled as the report runner fills it; the range labels only when given.
    std::unique_ptr<ReportDocument> prepare(const QString &className, const QString &clause,
                                            const QString &title = QString())
    {
        std::unique_ptr<ReportDocument> doc = createReportDocument(className, *e);
        if (!doc) {
            // An unknown report name fails the test without stopping it, and the null pointer is
            // returned.
            ADD_FAILURE() << "no report named " << className.toStdString();
            return doc;
        }
        // With no title given, the report keeps its own title.
        if (!title.isEmpty())
            doc->setTitle(title);
        doc->openUserLabels();
        doc->appendClause(clause);
        // The range labels always get kFrom and kTo, whatever range the clause filters on; the
        // clause alone decides which rows appear.
        doc->setRange(kFrom, kTo);
        doc->setRunDateTime(kRunTime);
        return doc;
    }

    // Members initialise in declaration order, so the store exists when open() runs for e.
    TestStore db;
    std::unique_ptr<Engine> e = db.open();
};

// The texts of a page in painting order.
inline QStringList textsOf(const RenderedPage &page)
{
    // Only TextItem primitives count; rects and lines are skipped.
    QStringList texts;
    for (const PagePrimitive &p : page.items())
        if (const auto *t = std::get_if<TextItem>(&p))
            texts << t->text;
    return texts;
}

// The texts between the page header and the page footer, empty ones included.
inline QStringList bodyTexts(ReportDocument &doc, const RenderedPage &page)
{
    const ReportDefinition &d = doc.definition();
    // The 0.01 tolerance lets a text placed exactly at the header's bottom edge count. For
    // example, a body top of 28 with a 20-point header gives 47.99.
    const double top = d.body().top() + d.pageHeader().height() - 0.01;
    const double bottom = d.body().bottom() - d.pageFooter().height() - 0.01;
    QStringList texts;
    for (const PagePrimitive &p : page.items())
        if (const auto *t = std::get_if<TextItem>(&p); t && t->box.top() >= top && t->box.top() < bottom)
            texts << t->text;
    return texts;
}

inline QStringList withoutEmpty(QStringList texts)
{
    // QString() compares equal to "", so every empty text is removed.
    texts.removeAll(QString());
    return texts;
}

// One column of the CSV export, by its caption.
inline QStringList csvColumn(const RenderedReport &report, const QString &caption)
{
    // A missing caption records a failure but still yields one empty string per row, so the later
    // comparisons still run.
    const qsizetype column = report.csv().captions.indexOf(caption);
    EXPECT_GE(column, 0) << "no CSV column " << caption.toStdString();
    QStringList values;
    for (const QStringList &row : report.csv().rows)
        values << (column >= 0 ? row.value(column) : QString());
    return values;
}
