/*
 * Gives each connection its own Qt connection name, keeps one backend object for the kind of
 * database last opened, and sends statements through it into a DbCursor. select() checks the stop
 * flag, lets the backend reopen a lost link, then gives the backend a forward-only QSqlQuery to
 * run. The cursor reads rows either straight from that query or, when the backend set m_buffered,
 * from rows stored in the cursor. interrupt() may come from another thread and shares
 * m_backendLock with backend replacement and destruction.
 */
#include "DbConnection.h"

#include "DbBackend.h"
#include "EmbeddedBackend.h"
#include "OdbcBackend.h"

#include <QDateTime>
#include <QSqlQuery>

#include <atomic>
#include <cmath>

namespace trellum {

namespace {

// Shared by every thread, so no two connections get one name in QSqlDatabase's registry; the
// constructor pre-increments, so the first name ends in 1.
std::atomic<int> g_connectionSerial { 0 };

} // namespace

// ---------------------------------------------------------------- DbCursor

DbCursor::DbCursor(DbCursor&&) noexcept = default;
DbCursor& DbCursor::operator=(DbCursor&&) noexcept = default;
DbCursor::~DbCursor() = default;

bool DbCursor::next()
{
    // In buffered mode m_next counts the rows already stepped onto: with 3 rows, the first call
    // makes it 1 (valueAt reads m_rows[0]), and the fourth finds 3 >= 3 and returns false.
    if (m_buffered) {
        if (m_error || m_next >= m_rows.size())
            return false;
        ++m_next;
        return true;
    }
    if (!m_query || m_error)
        return false;
    if (m_query->next())
        return true;
    // A false next() on a live query is either the end or a failed fetch; only a valid lastError
    // makes it an error, worded by the backend's m_explain when one was set.
    const QSqlError e = m_query->lastError();
    if (e.isValid())
        m_error = m_explain ? m_explain(e) : toDbError(e);
    return false;
}

int DbCursor::indexOf(const QString& field) const
{
    // Buffered rows are looked up in the record kept beside them.
    if (m_buffered)
        return m_record.indexOf(field);
    return m_query ? m_query->record().indexOf(field) : -1;
}

QVariant DbCursor::at(const QString& field) const
{
    return valueAt(indexOf(field));
}

QVariant DbCursor::valueAt(int index) const
{
    if (index < 0)
        return {};
    // Before the first next() (m_next 0) or past the last row, a buffered cursor gives an invalid
    // QVariant instead of reading out of range.
    if (m_buffered)
        return m_next == 0 || m_next > m_rows.size() ? QVariant() : m_rows[m_next - 1].value(index);
    return m_query ? m_query->value(index) : QVariant();
}

bool DbCursor::isNull(const QString& field) const
{
    const QVariant v = at(field);
    return !v.isValid() || v.isNull();
}

QVariant DbCursor::value(const QString& field) const
{
    return at(field);
}

QString DbCursor::text(const QString& field) const
{
    const QVariant v = at(field);
    if (!v.isValid() || v.isNull())
        return QString();
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // Whole doubles below 1e15 print as integers, so 42.0 gives "42", while 2.5 gives "2.5"
        // with up to 15 significant digits; NaN and infinity take the 'g' path.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    default:
        return v.toString();
    }
}

double DbCursor::number(const QString& field) const
{
    const QVariant v = at(field);
    if (!v.isValid() || v.isNull())
        return 0.0;
    // A value that does not convert, such as a non-numeric text, also gives 0.
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : 0.0;
}

// ---------------------------------------------------------------- DbConnection

DbConnection::DbConnection()
    : m_name(QStringLiteral("trellum-%1").arg(++g_connectionSerial))
{
}

DbConnection::~DbConnection()
{
    {
        // The backend is freed under the lock so that interrupt() cannot cancel it
        // mid-destruction; the QSqlDatabase copy lives only in the inner scope because
        // removeDatabase wants no copy of it left.
        const std::lock_guard lock(m_backendLock);
        m_backend.reset();
    }
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isValid())
            db.close();
    }
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
}

DbConnection::Backend DbConnection::backend() const
{
    return m_backend && m_backend->opened() ? m_backend->kind() : Backend::None;
}

bool DbConnection::isOpen() const
{
    return m_backend && m_backend->isOpen();
}

void* DbConnection::sqliteHandle() const
{
    return m_backend ? m_backend->sqliteHandle() : nullptr;
}

template <typename B>
B& DbConnection::useBackend()
{
    // Opening the same kind again keeps the backend object; only a change of kind rebuilds it.
    auto* same = dynamic_cast<B*>(m_backend.get());
    if (same)
        return *same;
    // Another kind of database on this connection: the old one's Qt connection goes with it.
    const std::lock_guard lock(m_backendLock);
    m_backend.reset();
    if (QSqlDatabase::contains(m_name)) {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    // The new backend reuses the same Qt name and gets the shared stop flag, so interrupt()
    // reaches its statements.
    auto created = std::make_unique<B>(m_name);
    created->setStopFlag(&m_stop);
    B& out = *created;
    m_backend = std::move(created);
    return out;
}

DbStatus DbConnection::openSqlite(const QString& path)
{
    // Recorded before the open, so it holds the attempt even when opening fails; source() hides it
    // until a backend reports opened.
    m_source = Source { Backend::Sqlite, path, 0, m_commandTimeout };
    return useBackend<EmbeddedBackend>().open(path);
}

DbStatus DbConnection::openOdbc(const QString& connectionString, int loginTimeoutSeconds)
{
    m_source = Source { Backend::SqlServer, connectionString, loginTimeoutSeconds, m_commandTimeout };
    return useBackend<OdbcBackend>().open(connectionString, loginTimeoutSeconds);
}

DbStatus DbConnection::openSource(const Source& source)
{
    // Set first so the Source recorded by openSqlite or openOdbc carries it.
    m_commandTimeout = source.commandTimeout;
    switch (source.kind) {
    case Backend::Sqlite:
        return openSqlite(source.target);
    case Backend::SqlServer:
        return openOdbc(source.target, source.loginTimeout);
    case Backend::None:
        break;
    }
    return DbError { kUnspecifiedError, QStringLiteral("数据库连接未打开") };
}

DbConnection::Source DbConnection::source() const
{
    Source out = backend() == Backend::None ? Source {} : m_source;
    // This is the set time-out, not a held one from holdCommandTimeout().
    out.commandTimeout = m_commandTimeout;
    return out;
}

void DbConnection::interrupt()
{
    // The flag is set before the lock is taken, so a statement about to start is refused even
    // while the backend is being replaced.
    m_stop = true;
    const std::lock_guard lock(m_backendLock);
    if (m_backend)
        m_backend->cancel();
}

DbCursor DbConnection::select(const QString& sql)
{
    DbCursor cursor;
    // Every call is counted and heard by the observer, including ones then refused.
    ++m_statements;
    if (m_observer)
        m_observer(sql);
    if (m_stop) {
        cursor.m_error = cancelledError();
        return cursor;
    }
    if (m_backend) {
        // A status is returned only when reopening failed; it becomes the cursor's error.
        if (const DbStatus reopened = m_backend->reopenIfNeeded()) {
            cursor.m_error = reopened;
            return cursor;
        }
    }
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    if (!m_backend || !m_backend->opened() || !db.isOpen()) {
        cursor.m_error = DbError { kUnspecifiedError, QStringLiteral("数据库连接未打开") };
        return cursor;
    }
    cursor.m_query = std::make_unique<QSqlQuery>(db);
    cursor.m_query->setForwardOnly(true);
    m_backend->run(cursor, sql, commandTimeout());
    return cursor;
}

} // namespace trellum
