#pragma once

#include "batch/BatchRow.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

// Reads sources on a thread of its own, so that a slow disk, or the
// library's set-up on its first file, never holds up the window.
class TSourceReader : public QObject {
    Q_OBJECT
public:
    explicit TSourceReader(QObject* parent = nullptr);
    // Waits for the file being read; files still waiting are not read.
    ~TSourceReader() override;

    // Runs done on this object's thread with what the file at path holds.
    // Readings end in the order they were asked for; none ends after this
    // object is gone.
    // A kept reading comes back as it is, without opening the file, while
    // the file still has the kept stamp.
    void Read(const QString& path, std::function<void(TSourceReading)> done,
              std::optional<TSourceReading> kept = std::nullopt);
    // Many files, read in this order, handed over at once to the reading
    // thread; done hears of each with its path.
    void Read(const QStringList& paths, const std::function<void(const QString&, TSourceReading)>& done);
    // Files not yet being read are not read: their callbacks never run.
    // Returns how many were dropped.
    qsizetype DropWaiting();

private:
    struct TWorker;

    void Deliver();

    std::unique_ptr<TWorker> m_worker;
    std::deque<std::function<void(TSourceReading)>> m_waiting; // in the order asked
};

// The same reading on the calling thread.
TSourceReading ReadSource(const QString& path);
// The kept reading while the file still matches it, else a new one.
TSourceReading ReadSourceUnlessKept(const QString& path, const std::optional<TSourceReading>& kept);
