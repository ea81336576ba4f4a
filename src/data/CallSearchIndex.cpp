/*
 * Builds the statements that create, fill and check a full-text index of calls, one document per
 * call, in a SQLite file or on a PostgreSQL server, and rebuilds or checks that index on an open
 * engine. On each engine a view makes every call's document. Fills copy rows of that view into the
 * index, triggers delete and copy again the documents of the calls a change touches, and the stale
 * checks compare index and view. SQLite keeps an fts5 table keyed by rowid = CallID; the server
 * keeps a table with a generated tsvector and a GIN index. postgresGrants must run after
 * postgresStatements, whose functions it alters.
 */
#include "CallSearchIndex.h"

#include "DbError.h"
#include "Engine.h"
#include "SchemaVersion.h"
#include "SqlDialect.h"
#include "SqliteEngine.h"
#include "SqliteFunctions.h"

#include <QSqlQuery>

namespace CallSearchIndex {
namespace {

// The document of every call; each text part empty rather than null, actions in the order of
// their index (call, input date).
const char *const kSqliteDocuments = R"(CREATE VIEW "vwCallSearch" AS SELECT
tblCall.CallID AS CallID,
trim(coalesce(tblCall.CallRef, '') || ' ' || coalesce((SELECT group_concat(a.ActionRef, ' ')
    FROM tblAction AS a WHERE a.CallID = tblCall.CallID), '')) AS Refs,
coalesce(o.OrganizationName, '') AS Organisation,
trim(trim(coalesce(c.FirstName, '') || ' ' || coalesce(c.LastName, '')) || char(10) ||
    trim(coalesce(w.FirstName, '') || ' ' || coalesce(w.LastName, ''))) AS People,
trim(coalesce(tblCall.Notes, '') || char(10) || coalesce((SELECT group_concat(a.Notes, char(10))
    FROM tblAction AS a WHERE a.CallID = tblCall.CallID), '')) AS Notes
FROM tblCall
LEFT JOIN tblOrganization AS o ON o.OrgID = tblCall.OrgID
LEFT JOIN tblPerson AS c ON c.PersonID = tblCall.ContactID
LEFT JOIN tblPerson AS w ON w.PersonID = tblCall.OwnerID)";

// Notes first: where a word is found in more than one part, the snippet shows the notes.
const char *const kColumns = "Notes, Refs, Organisation, People";

// The statements of a trigger body that index again the calls `calls` selects.
QString reindex(const QString &calls)
{
    // `calls` goes inside IN (...), so it may be a list of values or a subquery, and %2 fills both
    // column lists. The old document is deleted before the new one is copied, so a call never has
    // two rows. When an update changes CallID from 7 to 9, rowid 7 is deleted and, since the view
    // has no call 7 any more, only 9 is inserted.
    return QStringLiteral("DELETE FROM \"tblCallSearch\" WHERE rowid IN (%1);\n"
                          "INSERT INTO \"tblCallSearch\" (rowid, %2) SELECT CallID, %2 FROM "
                          "\"vwCallSearch\" WHERE CallID IN (%1);")
        .arg(calls, QLatin1String(kColumns));
}

QString trigger(const char *name, const char *when, const QString &body)
{
    // The trigger's name is quoted as an identifier; `when` (timing, event and table) and the body
    // go in as written.
    return QStringLiteral("CREATE TRIGGER %1 %2 BEGIN\n%3\nEND")
        .arg(SqlDialect::quoteIdentifier(QLatin1String(name)), QLatin1String(when), body);
}

} // namespace

// The view comes first and the fts5 table second, since the triggers' bodies copy from the one
// into the other. The update triggers list only the columns the view reads, so other edits leave
// the index alone. An action's update re-indexes both its old and its new call, so moving an
// action refreshes both documents. Organisations and people are watched only for changes of their
// names.
QStringList sqliteStatements()
{
    return {
        QString::fromLatin1(kSqliteDocuments),
        QStringLiteral("CREATE VIRTUAL TABLE \"tblCallSearch\" USING fts5(%1, tokenize = '%2')")
            .arg(QLatin1String(kColumns), QLatin1String(SqliteFunctions::kSearchTokenizer)),
        trigger("tblCall_SearchInsert", "AFTER INSERT ON \"tblCall\"", reindex(QStringLiteral("NEW.CallID"))),
        trigger("tblCall_SearchUpdate",
                "AFTER UPDATE OF CallID, CallRef, OrgID, ContactID, OwnerID, Notes ON \"tblCall\"",
                reindex(QStringLiteral("OLD.CallID, NEW.CallID"))),
        trigger("tblCall_SearchDelete", "AFTER DELETE ON \"tblCall\"",
                QStringLiteral("DELETE FROM \"tblCallSearch\" WHERE rowid = OLD.CallID;")),
        trigger("tblAction_SearchInsert", "AFTER INSERT ON \"tblAction\"", reindex(QStringLiteral("NEW.CallID"))),
        trigger("tblAction_SearchUpdate", "AFTER UPDATE OF CallID, ActionRef, Notes ON \"tblAction\"",
                reindex(QStringLiteral("OLD.CallID, NEW.CallID"))),
        trigger("tblAction_SearchDelete", "AFTER DELETE ON \"tblAction\"", reindex(QStringLiteral("OLD.CallID"))),
        trigger("tblOrganization_SearchUpdate", "AFTER UPDATE OF OrganizationName ON \"tblOrganization\"",
                reindex(QStringLiteral("SELECT CallID FROM tblCall WHERE OrgID = NEW.OrgID"))),
        trigger("tblPerson_SearchUpdate", "AFTER UPDATE OF FirstName, LastName ON \"tblPerson\"",
                reindex(QStringLiteral("SELECT CallID FROM tblCall WHERE ContactID = NEW.PersonID "
                                       "UNION SELECT CallID FROM tblCall WHERE OwnerID = NEW.PersonID"))),
    };
}

// Copies every document with rowid set to its CallID, the key the triggers delete by. On an index
// that still holds rows it would duplicate them, so rebuild() empties it first.
QString sqliteFill()
{
    return QStringLiteral("INSERT INTO \"tblCallSearch\" (rowid, %1) SELECT CallID, %1 FROM \"vwCallSearch\"")
        .arg(QLatin1String(kColumns));
}

QString sqliteStaleDocuments()
{
    // Adds two counts: documents of the view that the index lacks or holds with other text (IS NOT
    // treats two nulls as equal), and index rows whose call no longer exists. One call whose notes
    // differ from its indexed notes, plus one index row of a deleted call, gives 1 + 1 = 2.
    return QStringLiteral(
        "SELECT (SELECT count(*) FROM \"vwCallSearch\" AS d LEFT JOIN \"tblCallSearch\" AS s ON s.rowid = d.CallID "
        "WHERE s.rowid IS NULL OR s.Refs IS NOT d.Refs OR s.Organisation IS NOT d.Organisation "
        "OR s.People IS NOT d.People OR s.Notes IS NOT d.Notes) + "
        "(SELECT count(*) FROM \"tblCallSearch\" WHERE rowid NOT IN (SELECT CallID FROM tblCall))");
}

namespace {

// The server's view, in the schema %1, gives the same four parts as the SQLite one, with the
// references and notes of actions joined explicitly in order of input date, then action number.
const char *const kPostgresDocuments = R"(CREATE VIEW %1.vwcallsearch AS SELECT
c.callid AS callid,
btrim(coalesce(c.callref, '') || ' ' || coalesce((SELECT string_agg(a.actionref, ' ' ORDER BY a.inputdate, a.actionid)
    FROM %1.tblaction AS a WHERE a.callid = c.callid), '')) AS refs,
coalesce(o.organizationname, '')::text AS organisation,
btrim(btrim(coalesce(p.firstname, '') || ' ' || coalesce(p.lastname, '')) || chr(10) ||
    btrim(coalesce(w.firstname, '') || ' ' || coalesce(w.lastname, ''))) AS people,
btrim(coalesce(c.notes, '') || chr(10) || coalesce((SELECT string_agg(a.notes, chr(10) ORDER BY a.inputdate, a.actionid)
    FROM %1.tblaction AS a WHERE a.callid = c.callid), '')) AS notes
FROM %1.tblcall AS c
LEFT JOIN %1.tblorganization AS o ON o.orgid = c.orgid
LEFT JOIN %1.tblperson AS p ON p.personid = c.contactid
LEFT JOIN %1.tblperson AS w ON w.personid = c.ownerid)";

// Runs as the indexer with a fixed search path: every name in it is qualified. Once per
// statement, with the rows it changed (a multi-row INSERT of a thousand actions makes each of
// their calls' documents once); only the changes a document shows make it again.
const char *const kPostgresTrigger = R"(CREATE FUNCTION %1.vellomar_call_search() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $body$
DECLARE
  ids integer[];
BEGIN
  IF TG_TABLE_NAME = 'tblcall' AND TG_OP = 'UPDATE' THEN
    ids := ARRAY(SELECT n.callid FROM new_rows AS n JOIN old_rows AS o ON o.callid = n.callid
                 WHERE (n.callref, n.orgid, n.contactid, n.ownerid, n.notes)
                       IS DISTINCT FROM (o.callref, o.orgid, o.contactid, o.ownerid, o.notes));
  ELSIF TG_TABLE_NAME = 'tblaction' AND TG_OP = 'UPDATE' THEN
    ids := ARRAY(SELECT o.callid FROM new_rows AS n JOIN old_rows AS o ON o.actionid = n.actionid
                 WHERE (n.callid, n.actionref, n.notes) IS DISTINCT FROM (o.callid, o.actionref, o.notes)
                 UNION
                 SELECT n.callid FROM new_rows AS n JOIN old_rows AS o ON o.actionid = n.actionid
                 WHERE (n.callid, n.actionref, n.notes) IS DISTINCT FROM (o.callid, o.actionref, o.notes));
  ELSIF TG_OP = 'INSERT' THEN
    ids := ARRAY(SELECT DISTINCT callid FROM new_rows);
  ELSIF TG_OP = 'DELETE' THEN
    ids := ARRAY(SELECT DISTINCT callid FROM old_rows);
  ELSIF TG_TABLE_NAME = 'tblorganization' THEN
    ids := ARRAY(SELECT c.callid FROM %1.tblcall AS c
                 JOIN new_rows AS n ON n.orgid = c.orgid JOIN old_rows AS o ON o.orgid = n.orgid
                 WHERE n.organizationname IS DISTINCT FROM o.organizationname);
  ELSE
    ids := ARRAY(WITH renamed AS (SELECT n.personid FROM new_rows AS n JOIN old_rows AS o ON o.personid = n.personid
                                  WHERE (n.firstname, n.lastname) IS DISTINCT FROM (o.firstname, o.lastname))
                 SELECT c.callid FROM %1.tblcall AS c JOIN renamed AS r ON r.personid = c.contactid
                 UNION
                 SELECT c.callid FROM %1.tblcall AS c JOIN renamed AS r ON r.personid = c.ownerid);
  END IF;
  IF cardinality(ids) > 0 THEN
    DELETE FROM %1.tblcallsearch WHERE callid = ANY (ids);
    INSERT INTO %1.tblcallsearch (callid, refs, organisation, people, notes)
      SELECT callid, refs, organisation, people, notes FROM %1.vwcallsearch WHERE callid = ANY (ids);
  END IF;
  RETURN NULL;
END
$body$)";

} // namespace

// Returned in the order they must run: the configuration before the table whose generated column
// uses it, and the table before its index. The view and table come before the rebuild function,
// whose SQL body names them, and the trigger function comes before the eight triggers appended at
// the end.
QStringList postgresStatements(const QString &schema)
{
    const QString config = schema + QStringLiteral(".vellomar_search");
    // Words are what is between anything but letters and digits, as the program reads them
    // (the server's parser would otherwise read "R-100" as "r" and the number -100). Of at most
    // 200,000 characters a call: the server refuses longer word lists, and a save must never
    // fail for its index.
    const QString words = QStringLiteral(
        "to_tsvector('%1'::regconfig, regexp_replace(left(refs || ' ' || organisation || ' ' || "
        "people || ' ' || notes, 200000), '[^[:alnum:]]+', ' ', 'g'))")
                              .arg(config);
    // unaccent strips accents and passes the word on to simple, which lowers its case, so "Émile"
    // and "EMILE" are both indexed as "emile". The rebuild function empties the table and refills
    // it through postgresFill within one call.
    QStringList out{
        QStringLiteral("CREATE TEXT SEARCH CONFIGURATION %1 (COPY = pg_catalog.simple)").arg(config),
        QStringLiteral("ALTER TEXT SEARCH CONFIGURATION %1 ALTER MAPPING FOR asciiword, asciihword, "
                       "hword_asciipart, word, hword, hword_part, numword, numhword, hword_numpart "
                       "WITH unaccent, simple").arg(config),
        QStringLiteral("CREATE TABLE %1.tblcallsearch (callid integer PRIMARY KEY, refs text NOT NULL, "
                       "organisation text NOT NULL, people text NOT NULL, notes text NOT NULL, "
                       "words tsvector GENERATED ALWAYS AS (%2) STORED)").arg(schema, words),
        QStringLiteral("CREATE INDEX ixcallsearchwords ON %1.tblcallsearch USING gin (words)").arg(schema),
        QString::fromLatin1(kPostgresDocuments).arg(schema),
        QString::fromLatin1(kPostgresTrigger).arg(schema),
        QStringLiteral("CREATE FUNCTION %1.vellomar_rebuild_call_search() RETURNS void LANGUAGE sql "
                       "SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS %2")
            .arg(schema, QStringLiteral("$body$ DELETE FROM %1.tblcallsearch; %2 $body$").arg(schema, postgresFill(schema))),
    };
    // One trigger per table and event: a trigger with the rows of its statement serves one event.
    const struct
    {
        // `rows` is the REFERENCING clause that names the statement's transition tables new_rows
        // and old_rows, as the trigger function reads them: INSERT has only new rows, DELETE only
        // old ones, UPDATE both.
        const char *table, *event, *rows;
    } triggers[] = {
        {"tblcall", "INSERT", "NEW TABLE AS new_rows"},
        {"tblcall", "UPDATE", "OLD TABLE AS old_rows NEW TABLE AS new_rows"},
        {"tblcall", "DELETE", "OLD TABLE AS old_rows"},
        {"tblaction", "INSERT", "NEW TABLE AS new_rows"},
        {"tblaction", "UPDATE", "OLD TABLE AS old_rows NEW TABLE AS new_rows"},
        {"tblaction", "DELETE", "OLD TABLE AS old_rows"},
        {"tblorganization", "UPDATE", "OLD TABLE AS old_rows NEW TABLE AS new_rows"},
        {"tblperson", "UPDATE", "OLD TABLE AS old_rows NEW TABLE AS new_rows"},
    };
    // Each entry makes, for example, tblaction_search_update AFTER UPDATE ON schema.tblaction
    // REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows. Each trigger fires once per
    // statement, and its name is the table followed by the event in lower case.
    for (const auto &t : triggers)
        out << QStringLiteral("CREATE TRIGGER %1_search_%2 AFTER %3 ON %4.%1 REFERENCING %5 FOR EACH STATEMENT "
                              "EXECUTE FUNCTION %4.vellomar_call_search()")
                   .arg(QLatin1String(t.table), QString::fromLatin1(t.event).toLower(), QLatin1String(t.event),
                        schema, QLatin1String(t.rows));
    return out;
}

// Both SECURITY DEFINER functions are owned by `indexer`, so they run with its rights: reading the
// four tables and the view, and inserting into and deleting from the index, which is all they
// write. Revoking from PUBLIC removes the EXECUTE right that functions have by default, so only
// `rebuilders` may call the rebuild function. `readers` may only read the index and the view.
QStringList postgresGrants(const QString &schema, const QString &indexer, const QString &rebuilders,
                           const QString &readers)
{
    return {
        QStringLiteral("ALTER FUNCTION %1.vellomar_call_search() OWNER TO %2").arg(schema, indexer),
        QStringLiteral("REVOKE ALL ON FUNCTION %1.vellomar_call_search() FROM PUBLIC").arg(schema),
        QStringLiteral("ALTER FUNCTION %1.vellomar_rebuild_call_search() OWNER TO %2").arg(schema, indexer),
        QStringLiteral("REVOKE ALL ON FUNCTION %1.vellomar_rebuild_call_search() FROM PUBLIC").arg(schema),
        QStringLiteral("GRANT EXECUTE ON FUNCTION %1.vellomar_rebuild_call_search() TO %2").arg(schema, rebuilders),
        QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2").arg(schema, indexer),
        QStringLiteral("GRANT SELECT ON %1.tblcall, %1.tblaction, %1.tblorganization, %1.tblperson, "
                       "%1.vwcallsearch TO %2").arg(schema, indexer),
        QStringLiteral("GRANT SELECT, INSERT, DELETE ON %1.tblcallsearch TO %2").arg(schema, indexer),
        QStringLiteral("GRANT SELECT ON %1.tblcallsearch, %1.vwcallsearch TO %2").arg(schema, readers),
    };
}

// The same copy as sqliteFill, keyed by callid; the words column is left out, since the server
// computes it from the four parts.
QString postgresFill(const QString &schema)
{
    return QStringLiteral("INSERT INTO %1.tblcallsearch (callid, refs, organisation, people, notes) "
                          "SELECT callid, refs, organisation, people, notes FROM %1.vwcallsearch")
        .arg(schema);
}

QString postgresStaleDocuments()
{
    // Names are unqualified, so they are found through the session's search path. The FULL JOIN
    // counts in one query what SQLite counts in two: documents missing from the index (s.callid IS
    // NULL), index rows of calls that are gone (d.callid IS NULL), and documents with other text.
    return QStringLiteral(
        "SELECT count(*) FROM vwcallsearch AS d FULL JOIN tblcallsearch AS s ON s.callid = d.callid "
        "WHERE s.callid IS NULL OR d.callid IS NULL OR s.refs IS DISTINCT FROM d.refs "
        "OR s.organisation IS DISTINCT FROM d.organisation OR s.people IS DISTINCT FROM d.people "
        "OR s.notes IS DISTINCT FROM d.notes");
}

void rebuild(Engine &engine)
{
    // Layouts before 5 have no index, so asking for a rebuild is a usage error, and the message
    // names the upgrade command.
    if (engine.schemaVersion() < 5)
        throw DbError(QStringLiteral("This database has no search index yet: 'vellomar-admin upgrade' "
                                     "adds it."),
                      DbError::Kind::Usage);
    if (engine.target() == SqlTarget::PostgreSQL) {
        // The server's function checks who may: its EXECUTE right is the administrators'.
        engine.run(QStringLiteral("SELECT vellomar_rebuild_call_search()"));
        return;
    }
    // Any engine that is not PostgreSQL is taken as a SQLite file; its own check stops users
    // outside CallAdmins before anything is written.
    auto &file = dynamic_cast<SqliteEngine &>(engine);
    file.requireCallAdmins("rebuild the search index");
    // The emptying, the fill and the optimize commit together at commit().
    Engine::Transaction transaction(engine);
    engine.run(QStringLiteral("DELETE FROM \"tblCallSearch\""));
    engine.run(sqliteFill());
    // fts5's 'optimize' command, written as an insert into the column named like the table, merges
    // the index into one b-tree after the full refill.
    engine.run(QStringLiteral("INSERT INTO \"tblCallSearch\" (\"tblCallSearch\") VALUES ('optimize')"));
    transaction.commit();
}

QStringList problems(Engine &engine)
{
    if (engine.schemaVersion() < 5)
        return {};
    qint64 count = 0;
    try {
        QSqlQuery stale = engine.run(engine.target() == SqlTarget::PostgreSQL ? postgresStaleDocuments()
                                                                              : sqliteStaleDocuments());
        // The query returns one row holding the count; no row at all counts as 0.
        count = stale.next() ? stale.value(0).toLongLong() : 0;
    } catch (const DbError &e) {
        // A line of the report like the others: what check found before stays on the page.
        return {QStringLiteral("The search index cannot be read (%1).").arg(e.message())};
    }
    if (count == 0)
        return {};
    return {QStringLiteral("The search index does not match %1 call(s) as they are now: run "
                           "'vellomar-admin reindex' to make it again.")
                .arg(count)};
}

} // namespace CallSearchIndex
