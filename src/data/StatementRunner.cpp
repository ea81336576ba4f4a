#include "StatementRunner.h"

namespace {

// On processors with AVX-512, Qt's hash tables (behind the connection lookup and the names of
// bound values) leave the upper halves of the vector registers in use. Until something clears
// them, the SSE code of the engine and of like() runs at less than half speed: a text search
// over a large table takes more than twice as long. Clearing them is one instruction and loses
// nothing (those registers do not survive a function call anyway).
#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx"))) void clearUpperVectorState() { __builtin_ia32_vzeroupper(); }
const bool kHasAvx = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx") != 0;
}();
#endif

void beforeEngineWork()
{
#if defined(__x86_64__) && defined(__GNUC__)
    if (kHasAvx)
        clearUpperVectorState();
#endif
}

void bindByPosition(QSqlQuery &query, std::span<const QVariant> values)
{
    for (size_t i = 0; i < values.size(); ++i)
        query.bindValue(int(i), values[i]);
}

} // namespace

template <typename Bind>
void StatementRunner::runWith(QSqlQuery &query, const QString &sql, bool hasValues,
                              const Bind &bind) const
{
    if (!hasValues && !m_policy.prepareWithoutValues) {
        query.setForwardOnly(m_policy.forwardOnly);
        beforeEngineWork();
        if (!query.exec(sql))
            throw errorOf(query.lastError());
        return;
    }
    prepare(query, sql);
    bind();
    executePrepared(query);
}

void StatementRunner::prepare(QSqlQuery &query, const QString &sql) const
{
    query.setForwardOnly(m_policy.forwardOnly);
    if (!query.prepare(sql))
        throw errorOf(query.lastError());
}

void StatementRunner::executePrepared(QSqlQuery &query) const
{
    beforeEngineWork();
    if (!query.exec())
        throw errorOf(query.lastError());
}

void StatementRunner::execute(QSqlQuery &query, std::span<const QVariant> values) const
{
    bindByPosition(query, values);
    executePrepared(query);
}

QSqlQuery StatementRunner::run(const QSqlDatabase &db, const QString &sql,
                               const QVariantList &values) const
{
    QSqlQuery query(db);
    runWith(query, sql, !values.isEmpty(), [&] { bindByPosition(query, values); });
    return query;
}

void StatementRunner::run(QSqlQuery &query, const QString &sql, const NamedValues &values) const
{
    runWith(query, sql, !values.empty(), [&] {
        for (const auto &[name, value] : values)
            query.bindValue(name, value);
    });
}
