#include "EngineFixture.h"
#include "ProgramStatements.h"

namespace
{

class MissingValuesOrder : public EngineTest
{
protected:
    // The column's values in the order the statement gives them, "-" for a missing one.
    std::string columnOf(const char *statement, const QString &name) const
    {
        QStringList out;
        QSqlQuery q = e->select(programStatement(QString::fromLatin1(statement)));
        while (q.next())
            out << (q.value(name).isNull() ? QStringLiteral("-") : q.value(name).toString());
        return out.join(u',').toStdString();
    }
    // A call taken on 1 March 2004, resolved that many days later or not at all.
    void addCall(const QVariant &contact, int status, std::optional<int> daysToResolve,
                 const QString &ref)
    {
        const QDateTime input(QDate(2004, 3, 1), QTime(9, 0));
        e->execute(QStringLiteral("INSERT INTO tblCall (ContactID, StatusID, InputDate, "
                                  "ResolvedDate, CallRef) VALUES (:c, :s, :i, :r, :ref)"),
                   {{QStringLiteral("c"), contact},
                    {QStringLiteral("s"), status},
                    {QStringLiteral("i"), input},
                    {QStringLiteral("r"), daysToResolve
                                              ? QVariant(input.addDays(*daysToResolve))
                                              : QVariant(QMetaType::fromType<QDateTime>())},
                    {QStringLiteral("ref"), ref}});
    }
};

// The reports list the rows without a value where the program's own dialect puts them, below
// every value, on both engines: the calls without an organisation first by name, the
// unresolved calls last among the slowest first.
TEST_P(MissingValuesOrder, ReportsListCallsWithoutAValueAlikeOnBothEngines)
{
    const int closed = valueId(QStringLiteral("Status"), QStringLiteral("Closed"));
    const QVariant bravo = addPerson(addOrg(QStringLiteral("Bravo")), QStringLiteral("B"),
                                     QStringLiteral("Lee"));
    const QVariant alpha = addPerson(addOrg(QStringLiteral("Alpha")), QStringLiteral("A"),
                                     QStringLiteral("Lee"));
    const QVariant nobody(QMetaType::fromType<int>());
    addCall(bravo, closed, 2, QStringLiteral("two days"));
    addCall(nobody, closed, std::nullopt, QStringLiteral("unresolved"));
    addCall(alpha, closed, 5, QStringLiteral("five days"));

    EXPECT_EQ(columnOf("OrgCallStat report", QStringLiteral("OrganizationName")),
              "-,Alpha,Bravo");
    EXPECT_EQ(columnOf("Turnaround report", QStringLiteral("CallRef")),
              "five days,two days,unresolved");
}

INSTANTIATE_FOR_BOTH_ENGINES(MissingValuesOrder);

} // namespace
