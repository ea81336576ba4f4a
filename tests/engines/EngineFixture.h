/*
 * Shared scaffolding that runs each engine test once per SQL target. The parameterised fixture
 * builds a TestStore for the target and opens an Engine on it as "Boss". Its helpers run
 * statements through that engine and read back single values, first columns or new row IDs. Every
 * helper goes through e, so a test that resets e must reopen it before using them. The macros
 * check the kind of a thrown DbError and instantiate a suite for SQLite and PostgreSQL with
 * readable names, and PrintTo lets gtest print the parameter the same way.
 */
#pragma once

#include "TestStore.h"

#include <QSqlQuery>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

// The first value of a statement's first row.
inline QVariant scalarOf(Engine &engine, const QString &jet, const QVariantMap &params = {})
{
    QSqlQuery q = engine.select(jet, params);
    // With no row, an invalid QVariant comes back, so callers converting with toInt get 0 and with
    // toString an empty string.
    return q.next() ? q.value(0) : QVariant();
}

// One fresh seeded database of the engine the test runs for, opened as the administrator
// "Boss" in `e`. The PostgreSQL cases are skipped, with a note, when no test server is set.
class EngineTest : public ::testing::TestWithParam<SqlTarget>
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp and the test body does not run, so m_store and e stay null
        // for a skipped case.
        if (GetParam() == SqlTarget::PostgreSQL && !TestPostgres::available())
            GTEST_SKIP() << TestPostgres::skipNote().toStdString();
        // The store must exist before the engine opens, since open() dereferences m_store.
        m_store = std::make_unique<TestStore>(GetParam());
        e = open();
    }

    bool isPostgres() const { return GetParam() == SqlTarget::PostgreSQL; }
    ConnectionInfo info() const { return m_store->info(); }
    QString adminPassword() const { return m_store->adminPassword(); }

    // Each call gives a separate engine on the same store, so a test can hold one beside e, for
    // another user or mode, or replace e with it.
    std::unique_ptr<Engine> open(const QString &user = QStringLiteral("Boss"),
                                 std::optional<QString> password = std::nullopt,
                                 Engine::Mode mode = Engine::Mode::ReadWriteShared) const
    {
        return m_store->open(user, password, mode);
    }

    // A user with a password, in "Users" and the given groups.
    void addUser(const QString &name, const QString &password, const QStringList &groups)
    {
        // The catalog comes from e, so the changes are made as whoever e was opened as, Boss by
        // default.
        Catalog &c = e->catalog();
        c.addUser(name, password);
        // Every added user joins "Users" first, then each named group in turn; a name repeated in
        // groups is passed to addToGroup again.
        c.addToGroup(name, QStringLiteral("Users"));
        for (const QString &g : groups)
            c.addToGroup(name, g);
    }

    QVariant scalar(const QString &jet, const QVariantMap &params = {}) const
    {
        return scalarOf(*e, jet, params);
    }
    QStringList column(const QString &jet) const
    {
        QStringList out;
        QSqlQuery q = e->select(jet);
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    int addOrg(const QString &name)
    {
        // The new ID is read back as the largest OrgID, which matches only when the insert was
        // given the highest number: after rows 1 and 2 the insert makes 3, and max returns 3.
        e->execute(QStringLiteral("INSERT INTO tblOrganization (OrganizationName) VALUES (:n)"),
                   {{QStringLiteral("n"), name}});
        return scalar(QStringLiteral("SELECT max(OrgID) FROM tblOrganization")).toInt();
    }
    int addPerson(int org, const QString &first, const QString &last)
    {
        e->execute(QStringLiteral(
                       "INSERT INTO tblPerson (OrgID, FirstName, LastName) VALUES (:o, :f, :l)"),
                   {{QStringLiteral("o"), org},
                    {QStringLiteral("f"), first},
                    {QStringLiteral("l"), last}});
        // Same reading back as addOrg: the person just inserted is taken to be the one with the
        // highest PersonID.
        return scalar(QStringLiteral("SELECT max(PersonID) FROM tblPerson")).toInt();
    }
    int valueId(const QString &category, const QString &description) const
    {
        // Gives 0 when no row matches, because scalar returns an invalid QVariant and toInt turns
        // that into 0; tests check a seed row exists with a result above 0.
        return scalar(QStringLiteral(
                          "SELECT ValueID FROM tblValuesList INNER JOIN tblValueCategory ON "
                          "tblValuesList.ValueCategoryID = tblValueCategory.ValueCategoryID "
                          "WHERE ValueCategory = :c AND Description = :d"),
                      {{QStringLiteral("c"), category}, {QStringLiteral("d"), description}})
            .toInt();
    }

    // Null for a skipped PostgreSQL case, as e is.
    std::unique_ptr<TestStore> m_store;
    std::unique_ptr<Engine> e; // after the database: closed before it goes
};

// Expects a DbError of that kind.
#define EXPECT_DB_ERROR_KIND(statement, expectedKind)                                        \
    try {                                                                                    \
        statement;                                                                           \
        ADD_FAILURE() << "expected an engine error";                                         \
    } catch (const DbError &e_) {                                                            \
        EXPECT_EQ(e_.kind(), expectedKind) << "message was: " << e_.message().toStdString(); \
    }

// Gives the two instances the suffixes SQLite and PostgreSQL in test names, such as
// Engines/Schema.TextComparesWithoutCaseInEveryAlphabet/SQLite, which gtest filters can select.
#define INSTANTIATE_FOR_BOTH_ENGINES(Suite)                                                        \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite,                                                       \
                             ::testing::Values(SqlTarget::SQLite, SqlTarget::PostgreSQL),          \
                             [](const ::testing::TestParamInfo<SqlTarget> &info) {                 \
                                 return info.param == SqlTarget::SQLite ? "SQLite" : "PostgreSQL"; \
                             })

// Lets gtest's failure messages name the parameter as SQLite or PostgreSQL instead of printing its
// underlying value.
inline void PrintTo(SqlTarget target, std::ostream *os)
{
    *os << (target == SqlTarget::SQLite ? "SQLite" : "PostgreSQL");
}
