/*
 * Starts the program inside the test process on its own database copy and undoes every change to
 * the process when destroyed. The constructor copies the default database, moves the current
 * directory there and routes dialogs, power-off, sleep inhibition, notifications and the converter
 * probe to the fixture. The destructor reverses these steps. Start builds the program and then
 * hooks the SQLite library the program already loaded, so Statements collects each statement it
 * starts. ForeignLock and Read use a separate connection on the same file.
 */
#include "batch/SourceAdder.h"
#include "ProgramFixture.h"

#include "app/FFmpegGUI.h"
#include "app/Startup.h"
#include "batch/BatchFactsReader.h"
#include "converter/ConverterProbe.h"
#include "settings/DataModule.h"

#include <QDir>
#include <QFile>
#include <QtTest>
#include <dlfcn.h>
#include <stdexcept>

namespace {

constexpr unsigned TraceStatement = 1; // SQLITE_TRACE_STMT

using TraceFunction = int (*)(sqlite3*, unsigned, int (*)(unsigned, void*, void*, void*), void*);

// For a statement event the last pointer is the statement's SQL text, copied into the list passed
// as context; the callback returns 0 as the trace interface expects.
int recordStatement(unsigned, void* context, void*, void* text)
{
    static_cast<QList<QByteArray>*>(context)->append(QByteArray(static_cast<const char*>(text)));
    return 0;
}

// Asks the engine itself to report each statement it starts.
void traceStatements(sqlite3* database, QList<QByteArray>* into)
{
    // RTLD_NOLOAD only finds a library that is already loaded, so the handle is the engine the
    // program's connection uses, never a second copy.
    void* engine = dlopen(TSqlDatMod::DefaultClientLibrary, RTLD_NOW | RTLD_NOLOAD);
    auto trace = engine ? reinterpret_cast<TraceFunction>(dlsym(engine, "sqlite3_trace_v2")) : nullptr;
    if (!trace)
        throw std::runtime_error("the engine offers no statement trace");
    trace(database, TraceStatement, &recordStatement, into);
}

} // namespace

ProgramFixture::ProgramFixture() : ProgramFixture(QString()) {}

// m_path may read m_temporary because the header declares m_temporary first, so it is built
// earlier.
ProgramFixture::ProgramFixture(const QString& keptFolder)
    : m_path(keptFolder.isEmpty() ? m_temporary.path() : keptFolder), m_previousFolder(QDir::currentPath())
{
    const QString database = m_path + "/LibFFmpeg.Dat";
    const QByteArray pristine = qgetenv("MOVARIN_DEFAULT_DATABASE");
    // A kept folder that already has a database keeps it; otherwise a missing variable or a failed
    // copy throws.
    if (!QFile::exists(database)
        && (pristine.isEmpty() || !QFile::copy(QString::fromLocal8Bit(pristine), database)))
        throw std::runtime_error("no default database to copy (MOVARIN_DEFAULT_DATABASE)");
    // The copy keeps the source's permission bits, so a read-only original would otherwise give a
    // database the program cannot write.
    QFile::setPermissions(database, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QDir::setCurrent(m_path);
    DialogSeam::Enable([this](const DialogSeam::Shown& shown) { Shown.append(shown); });
    SetPowerOffBackend(&m_refusedPowerOff);
    SetSleepInhibitorBackend(&SleepLock);
    SetBatchNotifierBackend(&Notifier);
    // bin/ffmpeg is often a scripted stand-in that must see the batch's
    // calls only: nothing is known about it, so every software entry is
    // offered and no hardware one.
    TConverterProbe::AnswerWith(TConverterAbilities());
}

ProgramFixture::~ProgramFixture()
{
    // The program is destroyed first, while the fixture's backends are still installed; the
    // current folder is restored last.
    Stop();
    SetPowerOffBackend(nullptr);
    SetSleepInhibitorBackend(nullptr);
    SetBatchNotifierBackend(nullptr);
    TConverterProbe::AnswerWith(std::nullopt);
    DialogSeam::Disable();
    QDir::setCurrent(m_previousFolder);
}

void ProgramFixture::PrepareDatabase(const QList<QByteArray>& statements)
{
    // A connection of its own, so this is meant to run before Start.
    TSqlDatMod database;
    for (const QByteArray& statement : statements) {
        database.SqliteQuery.SQL() = statement;
        database.SqliteQuery.Execute();
    }
}

TFFmpegFrm* ProgramFixture::Start()
{
    // Calling Start twice replaces the running program with a fresh one.
    Stop();
    m_program = CreateProgram(TSqlDatMod::DefaultClientLibrary);
    // Statements run during CreateProgram come before the trace and never appear in Statements.
    traceStatements(SqlDatMod->DataBase.Handle(), &Statements);
    m_program->mainWindow->show();
    if (!QTest::qWaitForWindowExposed(m_program->mainWindow.get()))
        throw std::runtime_error("the main window did not appear");
    return m_program->mainWindow.get();
}

void ProgramFixture::Stop() { m_program.reset(); }

TFFmpegFrm* ProgramFixture::Window() const { return m_program ? m_program->mainWindow.get() : nullptr; }

struct ForeignLock::Connection {
    explicit Connection(const QString& file)
        : database(TSqlDatMod::DefaultClientLibrary, file.toUtf8()), transaction(database), query(database, transaction)
    {
        database.Open();
    }
    QByteArray Run(const QByteArray& statement)
    {
        query.SQL() = statement;
        query.Execute();
        return query.FieldAsString(0);
    }
    TSqliteDatabase database;
    TSqliteTransaction transaction;
    TSqliteQuery query;
};

ForeignLock::ForeignLock(const QString& folder) : m_connection(std::make_unique<Connection>(folder + "/LibFFmpeg.Dat"))
{
    // The exclusive transaction stays open, keeping the file locked against the program, until the
    // destructor rolls it back.
    m_connection->Run("begin exclusive");
}

ForeignLock::~ForeignLock() { m_connection->Run("rollback"); }

QByteArray ProgramFixture::Read(const QByteArray& select) const
{
    // Each call opens and closes a separate connection.
    return ForeignLock::Connection(m_path + "/LibFFmpeg.Dat").Run(select);
}

QStringList ErrorTexts(const QList<DialogSeam::Shown>& shown)
{
    QStringList texts;
    for (const DialogSeam::Shown& entry : shown)
        if (entry.kind == "message" && entry.icon == QMessageBox::Critical)
            texts << entry.text;
    return texts;
}

bool WaitForAdded(const TFFmpegFrm* window, int timeoutMs)
{
    return QTest::qWaitFor([window] { return window->SourceAdder->Idle(); }, timeoutMs);
}

bool WaitForReadings(const TFFmpegFrm* window, int timeoutMs)
{
    return QTest::qWaitFor(
        [window] { return window->SourceAdder->Idle() && window->FactsReader->Idle(); }, timeoutMs);
}
