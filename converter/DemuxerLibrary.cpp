#include "converter/DemuxerLibrary.h"

#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

#include <mutex>

namespace {

// The public head of AVInputFormat, laid out alike from libavformat 58
// (FFmpeg 4.0, which brought av_demuxer_iterate) to 62 (FFmpeg 8).
struct TInputFormatHead {
    const char* name;
    const char* long_name;
    int flags;
    const char* extensions;
};

using TDemuxerIterate = const TInputFormatHead* (*)(void** opaque);
using TFormatVersion = unsigned (*)();

constexpr unsigned OldestKnownMajor = 58;
constexpr unsigned NewestKnownMajor = 62;

// Closes the library however the reading ends.
class TLoadedLibrary {
public:
    explicit TLoadedLibrary(const QString& path)
        // Local, so that nothing of it stands in for a symbol of the program.
        : handle_(::dlopen(QFile::encodeName(path).constData(), RTLD_LAZY | RTLD_LOCAL))
    {
    }
    ~TLoadedLibrary()
    {
        if (handle_ != nullptr)
            ::dlclose(handle_);
    }
    TLoadedLibrary(const TLoadedLibrary&) = delete;
    TLoadedLibrary& operator=(const TLoadedLibrary&) = delete;

    template <typename Function>
    Function Find(const char* name) const
    {
        return handle_ == nullptr ? nullptr : reinterpret_cast<Function>(::dlsym(handle_, name));
    }

private:
    void* handle_;
};

} // namespace

std::optional<TDemuxerCatalogue> ReadDemuxerLibrary(const QString& path)
{
    // dlopen and dlclose are thread-safe, but two probes loading and
    // unloading the same library at once gain nothing.
    static std::mutex oneAtATime;
    const std::lock_guard guard(oneAtATime);
    const TLoadedLibrary library(path);
    const auto version = library.Find<TFormatVersion>("avformat_version");
    const auto iterate = library.Find<TDemuxerIterate>("av_demuxer_iterate");
    if (version == nullptr || iterate == nullptr)
        return std::nullopt;
    const unsigned major = version() >> 16;
    if (major < OldestKnownMajor || major > NewestKnownMajor)
        return std::nullopt;

    TDemuxerCatalogue catalogue;
    void* position = nullptr;
    while (const TInputFormatHead* format = iterate(&position)) {
        if (format->name == nullptr)
            continue;
        catalogue.demuxers.append({QString::fromUtf8(format->name).split(',', Qt::SkipEmptyParts)});
        catalogue.extensions.append(format->extensions == nullptr
                                        ? QStringList()
                                        : SplitExtensionList(QByteArray(format->extensions)));
    }
    if (catalogue.demuxers.isEmpty())
        return std::nullopt;
    return catalogue;
}

QString FormatLibraryAmong(const QStringList& libraryPaths)
{
    for (const QString& path : libraryPaths)
        if (QFileInfo(path).fileName().startsWith(QLatin1String("libavformat.so")))
            return path;
    return {};
}
