#include "batch/SourceReader.h"

#include "media/MediaInfoDll.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The first track alone is what the panel's audio lines describe; with
// more, the audio line names each of them.
void NameEverySoundTrack(MediaInfoQuery& query, InfoPanelValues& panel)
{
    using MediaInfoStream::Audio;
    using MediaInfoStream::General;
    const int count = query.Get(General, "AudioCount").toInt();
    if (count < 2)
        return;
    QList<TSoundTrackWords> tracks;
    for (int track = 0; track < count; ++track)
        tracks << TSoundTrackWords{QString::fromUtf8(query.Get(Audio, track, "Format")),
                                   query.Get(Audio, track, "Channel(s)").toInt(),
                                   QString::fromUtf8(query.Get(Audio, track, "Language/String3"))};
    panel[AudioLine] = SoundTracksText(tracks);
}

// The library's figure for the whole file counts a subtitle track whose
// last picture has no end as lasting 1193 hours; what the converter plays,
// and counts the progress against, is the longest picture or sound.
void ShowPlayedTime(qint64 playingTimeMs, FileRowTexts& texts, InfoPanelValues& panel)
{
    if (playingTimeMs <= 0)
        return;
    texts.playingTime = PlayingTimeText(playingTimeMs);
    texts.playingTimeRead = true;
    panel[4] = texts.playingTime;
}

} // namespace

TSourceReading ReadSource(const QString& path)
{
    // Taken first: a file that changes while it is read then no longer
    // matches, and is read again when its facts are next needed.
    const TSourceStamp stamp = StampOf(path);
    // One opening serves all: opening costs the library milliseconds even
    // for an empty file.
    return ReadWithMediaInfo(path.toUtf8(), [&stamp](MediaInfoQuery& query) {
               const FileProperty property = [&query](int kind, const char* parameter) {
                   return query.Get(kind, parameter);
               };
               InfoPanelValues panel = MakeInfoPanelValues(property);
               NameEverySoundTrack(query, panel);
               TSourceFacts facts = ReadSourceFacts(query);
               FileRowTexts texts = MakeFileRowTexts(property);
               ShowPlayedTime(facts.playingTimeMs, texts, panel);
               return TSourceReading{panel, std::move(facts), std::move(texts), stamp};
           })
        .value_or(TSourceReading());
}

TSourceReading ReadSourceUnlessKept(const QString& path, const std::optional<TSourceReading>& kept)
{
    if (kept && StampOf(path) == kept->stamp)
        return *kept;
    return ReadSource(path);
}

// The reading thread. Paths come in and readings go out through queues
// under one lock; the readings' callbacks never leave the reader's thread.
struct TSourceReader::TWorker {
    struct TJob {
        QString path;
        bool libraryLoaded;
        // Held apart: a long list queues a job per row, and most have none.
        std::unique_ptr<const TSourceReading> kept;
    };

    explicit TWorker(TSourceReader* reader) : reader(reader) { thread = std::thread([this] { Run(); }); }
    ~TWorker()
    {
        {
            const std::lock_guard guard(lock);
            stop = true;
        }
        wake.notify_one();
        thread.join();
    }

    void Run()
    {
        for (;;) {
            TJob job;
            {
                std::unique_lock guard(lock);
                wake.wait(guard, [this] { return stop || !jobs.empty(); });
                if (stop)
                    return;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            TSourceReading reading = !job.libraryLoaded ? TSourceReading()
                : job.kept                             ? ReadSourceUnlessKept(job.path, *job.kept)
                                                       : ReadSource(job.path);
            const std::lock_guard guard(lock);
            readings.push_back(std::move(reading));
            // Posted under the lock that Deliver takes, so that everything
            // written here is seen there in order.
            QMetaObject::invokeMethod(reader, [reader = reader] { reader->Deliver(); }, Qt::QueuedConnection);
        }
    }

    TSourceReader* const reader;
    std::mutex lock;
    std::condition_variable wake;
    std::deque<TJob> jobs;
    std::deque<TSourceReading> readings;
    bool stop = false;
    std::thread thread;
};

TSourceReader::TSourceReader(QObject* parent) : QObject(parent), m_worker(std::make_unique<TWorker>(this)) {}

// The file being read is finished first; the deliveries it posts go with
// this object's other posted events.
TSourceReader::~TSourceReader() = default;

void TSourceReader::Read(const QString& path, std::function<void(TSourceReading)> done,
                         std::optional<TSourceReading> kept)
{
    // Loading binds the library's entry points and may set the character
    // type: that happens here, on the caller's thread, never beside it.
    const bool libraryLoaded = LoadMediaInfo(MediaInfoLibraryName);
    m_waiting.push_back(std::move(done));
    {
        const std::lock_guard guard(m_worker->lock);
        m_worker->jobs.push_back(
            {path, libraryLoaded, kept ? std::make_unique<const TSourceReading>(std::move(*kept)) : nullptr});
    }
    m_worker->wake.notify_one();
}

void TSourceReader::Read(const QStringList& paths, const std::function<void(const QString&, TSourceReading)>& done)
{
    const bool libraryLoaded = LoadMediaInfo(MediaInfoLibraryName);
    {
        const std::lock_guard guard(m_worker->lock);
        for (const QString& path : paths) {
            m_waiting.push_back([done, path](TSourceReading reading) { done(path, std::move(reading)); });
            m_worker->jobs.push_back({path, libraryLoaded, nullptr});
        }
    }
    m_worker->wake.notify_one();
}

// The jobs still queued are the latest asked for: their callbacks are the
// last ones waiting.
qsizetype TSourceReader::DropWaiting()
{
    const std::lock_guard guard(m_worker->lock);
    const auto dropped = std::ptrdiff_t(m_worker->jobs.size());
    m_waiting.erase(m_waiting.end() - dropped, m_waiting.end());
    m_worker->jobs.clear();
    return dropped;
}

void TSourceReader::Deliver()
{
    std::deque<TSourceReading> ready;
    {
        const std::lock_guard guard(m_worker->lock);
        ready.swap(m_worker->readings);
    }
    // Each reading is paired with its callback before any runs: a callback
    // may ask for more readings, or show a dialog whose event loop delivers
    // the next ones.
    std::vector<std::pair<std::function<void(TSourceReading)>, TSourceReading>> due;
    for (TSourceReading& reading : ready) {
        due.emplace_back(std::move(m_waiting.front()), std::move(reading));
        m_waiting.pop_front();
    }
    for (auto& [done, reading] : due)
        done(std::move(reading));
}
