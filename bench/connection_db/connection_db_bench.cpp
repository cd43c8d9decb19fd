// Listing 1,000 saved connections of session.db end to end (the query on the database worker,
// deciphering on the thread pool), and the longest stretch the UI thread is kept busy meanwhile:
// the target is no stretch above 16 ms, one frame.
//
//   connection_db_bench [--benchmark_repetitions=N]

#include <time.h>

#include <algorithm>
#include <functional>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

#include "varnel/mgr/connection_db.h"
#include "varnel/model/connection_data.h"
#include "varnel/model/connection_db_data.h"
#include "varnel/util/aes.h"
#include "varnel/util/background.h"
#include "varnel/util/database_factory.h"
#include "varnel/util/file_sys.h"
#include "varnel/util/loger.h"

namespace {

constexpr int kConnections = 1000;
constexpr int kFolders = 20;
constexpr int kDomains = 5;
// The store's Env and the enciphering of the fixture rows both take this suffix. If the two
// differed, the rows would be enciphered under another key than the store is told to use.
const QString kSuffix = QStringLiteral("@^*)-qz");

// Between two ticks of a 1 ms timer on the UI thread: the longest wall-clock gap (what the
// window shows, the machine's other load included) and the most UI-thread CPU time spent in one
// gap (our own work on that thread).
class UiStretch {
public:
    // The lambda captures this, so the object must stay where it was built; the QTimer member,
    // which can't be copied, sees to that. With m_timer as sender and context, the connection ends
    // with the timer.
    UiStretch()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { tick(); });
    }

    // Takes fresh baselines before the timer starts, so time spent between two measured listings
    // does not count as a gap.
    void start()
    {
        m_longestGap = m_longestBusy = 0;
        m_lastWall = wallMs();
        m_lastCpu = cpuMs();
        m_timer.start();
    }

    // The last tick closes the gap still open since the latest timeout. Without it, a long stretch
    // of work at the very end would go unmeasured.
    void stop()
    {
        m_timer.stop();
        tick();
    }

    double longestGapMs() const { return m_longestGap; }
    double longestBusyMs() const { return m_longestBusy; }

private:
    static double wallMs() { return now(CLOCK_MONOTONIC); }
    // This clock counts the CPU time of the calling thread alone, so start(), stop() and the
    // timer's ticks must run on the thread being measured.
    static double cpuMs() { return now(CLOCK_THREAD_CPUTIME_ID); }

    // Joins seconds and nanoseconds into milliseconds: 2 s and 500,000 ns give 2000.5.
    static double now(clockid_t clock)
    {
        timespec time{};
        clock_gettime(clock, &time);
        return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_nsec) / 1e6;
    }

    // Each reading becomes the next baseline, so the gaps lie end to end. With ticks at 10.0 and
    // 27.5 ms and 3 ms of thread CPU time between them, the gap is 17.5 and the busy time 3; the
    // rest was waiting or other load. An idle thread still shows a gap of about the timer's 1 ms.
    void tick()
    {
        const double wall = wallMs();
        const double cpu = cpuMs();
        m_longestGap = std::max(m_longestGap, wall - m_lastWall);
        m_longestBusy = std::max(m_longestBusy, cpu - m_lastCpu);
        m_lastWall = wall;
        m_lastCpu = cpu;
    }

    QTimer m_timer;
    double m_lastWall = 0;
    double m_lastCpu = 0;
    double m_longestGap = 0;
    double m_longestBusy = 0;
};

void fill(ConnectionData& connection, int n)
{
    connection.name = "router-" + QString::number(n);
    connection.isLocal = n % 2 == 0;
    connection.hostname("10.0." + QString::number(n / 250) + "." + QString::number(n % 250));
    connection.stDeviceSetting.cliSetting.UserPassword = "secret-" + QString::number(n);
    if (!connection.isLocal) {
        connection.domainId = "dom" + QString::number(n % kDomains);
        connection.devId("dev-" + QString::number(n));
        connection.userId("u1");
    }
}

// A session.db of folders and enciphered connections, written once for all runs.
struct SessionDb {
    // Declaration order counts here: aes is built from log, and the store is made in the
    // constructor body from factory and aes, so those must come first.
    QTemporaryDir dir;
    DatabaseFactory factory{FileSys::getDllDir() + "libsqlite3.so", [](const QString&) {}};
    Loger log;
    const Aes aes{log};
    std::unique_ptr<ConnectionDb> store;

    SessionDb()
    {
        ConnectionDb::Env env;
        env.dbFile = [this] { return dir.filePath("session.db"); };
        env.keySuffix = [] { return kSuffix; };
        env.userId = [] { return QStringLiteral("u1"); };
        env.serverUrl = [] { return QString(); };
        env.confirm = [](QString) -> QCoro::Task<bool> { co_return true; };
        store = std::make_unique<ConnectionDb>(factory, aes, env);
        // Must finish before the inserts below, which write to the table CONNECTION but do not
        // create it.
        QCoro::waitFor(store->initSqlite());

        QList<ConnectionDbData> rows;
        QStringList folders;
        for (int f = 0; f < kFolders; ++f) {
            ConnectionDbData folder;
            folder._id = QUuid::createUuid().toString(QUuid::WithoutBraces);
            folder.name = "folder-" + QString::number(f);
            folder.type = ConnectionDbData::kFolder;
            folders.append(folder._id);
            rows.append(folder);
        }
        for (int n = 0; n < kConnections; ++n) {
            ConnectionData connection;
            fill(connection, n);
            ConnectionDbData row;
            row.loadFromConnection(connection);
            row._id = QUuid::createUuid().toString(QUuid::WithoutBraces);
            // Spreads the connections evenly, 50 to a folder: number 45 goes to folder 5. As 20 is
            // even, a folder holds either local or remote connections, not both.
            row.parentId = folders.at(n % kFolders);
            rows.append(row);
        }
        // Works on a copy, as the input row is const. Folder rows pass through unchanged.
        const std::function<ConnectionDbData(const ConnectionDbData&)> encipher = [this](const ConnectionDbData& row) {
            ConnectionDbData stored = row;
            if (!row.isFolder())
                stored.data = row.encryptData(aes, kSuffix);
            return stored;
        };
        const QList<ConnectionDbData> stored = QCoro::waitFor(Background::map(rows, encipher));
        QList<DbStatement> inserts;
        for (const ConnectionDbData& row : stored)
            inserts.append(DbStatement::insert(QStringLiteral("CONNECTION"), row.saveToJson()));
        Database raw = QCoro::waitFor(factory.openDatabase(dir.filePath("session.db")));
        // The 1,020 rows go in as one transaction, which spares SQLite a commit for each row.
        QCoro::waitFor(raw.transaction(inserts));
    }
};

SessionDb& sessionDb()
{
    // Built on the first call and shared by both variants of the benchmark. It is a pointer that
    // is not deleted, so no destructor runs after main() has destroyed the application object.
    static SessionDb* const db = new SessionDb();
    return *db;
}

void getAllConnections(benchmark::State& state)
{
    // Fetched ahead of the loop, so that building the database stays out of the measured time.
    ConnectionDb& store = *sessionDb().store;
    // Argument 0 passes an empty domain list, argument 1 two of the five domains. Of the fixture's
    // connections, 200 carry one of those two: the numbers ending in 1 or 5.
    const QStringList domains = state.range(0) ? QStringList{"dom0", "dom1"} : QStringList();
    UiStretch stretch;
    double longestBusy = 0;
    double longestGap = 0;
    qsizetype listed = 0;
    for (auto _ : state) {
        stretch.start();
        // waitFor runs an event loop until the task is done instead of blocking the thread, and
        // that is what lets the 1 ms timer tick during the listing.
        listed = QCoro::waitFor(store.getAllConnections("u1", domains)).size();
        stretch.stop();
        // start() clears the stretch on each iteration, so the worst value of the whole run is
        // gathered here.
        longestBusy = std::max(longestBusy, stretch.longestBusyMs());
        longestGap = std::max(longestGap, stretch.longestGapMs());
    }
    state.counters["listed"] = static_cast<double>(listed);
    state.counters["ui_busy_max_ms"] = longestBusy;
    state.counters["ui_gap_max_ms"] = longestGap;
}

} // namespace

// Real time is reported because much of the work happens off this thread, where its CPU clock
// would not see it.
BENCHMARK(getAllConnections)->ArgName("domain_filter")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

int main(int argc, char** argv)
{
    // The package's crypto library.
    if (qEnvironmentVariableIsEmpty("VARNEL_ASSETS_DIR"))
        qputenv("VARNEL_ASSETS_DIR", VARNEL_PACKAGE_DIR "/resources");
    // The timer and the event loops inside waitFor need the application object, so it is made
    // before a benchmark runs.
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
