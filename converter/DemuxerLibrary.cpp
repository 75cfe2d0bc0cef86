#include "converter/DemuxerLibrary.h"

#include "converter/ConverterBuild.h"

#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

#include <map>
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

// Libraries once loaded stay for the rest of the process: unloading
// libavformat and the many libraries it brings loses what their
// constructors allocated, a little at each load, and loading them again
// costs as much as the first time.
class TLoadedLibraries {
public:
    // The library at path as it is now; null when it cannot be loaded, or
    // when the file was replaced since it was loaded here: the loader would
    // hand back the copy already in memory.
    void* Open(const QString& path)
    {
        const TFileStamp stamp = StampFile(path);
        const auto loaded = loaded_.find(path);
        if (loaded != loaded_.end())
            return IsSameFile(stamp, loaded->second.stamp) ? loaded->second.handle : nullptr;
        // Local, so that nothing of it stands in for a symbol of the program.
        void* handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_LAZY | RTLD_LOCAL);
        if (handle != nullptr)
            loaded_.emplace(path, TLoaded{stamp, handle});
        return handle;
    }

private:
    struct TLoaded {
        TFileStamp stamp;
        void* handle;
    };
    std::map<QString, TLoaded> loaded_;
};

template <typename Function>
Function Find(void* library, const char* name)
{
    return reinterpret_cast<Function>(::dlsym(library, name));
}

} // namespace

std::optional<TDemuxerCatalogue> ReadDemuxerLibrary(const QString& path)
{
    static std::mutex oneAtATime;
    static TLoadedLibraries libraries;
    const std::lock_guard guard(oneAtATime);
    void* library = libraries.Open(path);
    if (library == nullptr)
        return std::nullopt;
    const auto version = Find<TFormatVersion>(library, "avformat_version");
    const auto iterate = Find<TDemuxerIterate>(library, "av_demuxer_iterate");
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
