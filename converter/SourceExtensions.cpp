/*
 * Turns ffmpeg's demuxer listing and each demuxer's help text into the file extensions offered as
 * conversion sources. ParseDemuxerList and ParseCommonExtensions read the text, and
 * IsSourceDemuxer filters demuxers by the NoSourceDemuxers names and the _pipe suffix.
 * SourceExtensions then merges the WellKnownVideo table, the extensions each source demuxer names
 * and the RecognisedByContent table, with NoSourceExtensions serving as a deny list. The two
 * tables contribute an extension only when ffmpeg lists the demuxer paired with it, so the result
 * follows the installed build.
 */
#include "converter/SourceExtensions.h"

#include "converter/ListingRows.h"

#include <QSet>

#include <algorithm>

namespace {

// Pairs an extension with a demuxer name; the extension counts only when that name is among the
// names of the listed demuxers.
struct TKnownFormat {
    const char* extension;
    const char* demuxer; // one of the names ffmpeg lists it under
};

// The order here is the order of the first part of SourceExtensions' result and of
// WellKnownVideoExtensions.
constexpr TKnownFormat WellKnownVideo[] = {
    {"mp4", "mov"},      {"m4v", "mov"},      {"mov", "mov"},     {"qt", "mov"},
    {"3gp", "mov"},      {"3g2", "mov"},      {"mkv", "matroska"}, {"webm", "matroska"},
    {"avi", "avi"},      {"divx", "avi"},     {"wmv", "asf"},     {"asf", "asf"},
    {"flv", "flv"},      {"f4v", "mov"},      {"mpg", "mpeg"},    {"mpeg", "mpeg"},
    {"mpe", "mpeg"},     {"vob", "mpeg"},     {"m1v", "mpegvideo"}, {"m2v", "mpegvideo"},
    {"ts", "mpegts"},    {"m2ts", "mpegts"},  {"mts", "mpegts"},  {"m2t", "mpegts"},
    {"dv", "dv"},        {"dif", "dv"},       {"ogv", "ogg"},     {"ogg", "ogg"},
    {"ogm", "ogg"},      {"rm", "rm"},        {"rmvb", "rm"},     {"nut", "nut"},
    {"mxf", "mxf"},      {"y4m", "yuv4mpegpipe"}, {"ivf", "ivf"}, {"wtv", "wtv"},
    {"dvr-ms", "asf"},
};

// Formats whose demuxer recognises a file by its content and names no
// extension of its own (as of ffmpeg 5.1).
constexpr TKnownFormat RecognisedByContent[] = {
    {"wav", "wav"},   {"aif", "aiff"},  {"aiff", "aiff"}, {"au", "au"},      {"caf", "caf"},
    {"wv", "wv"},     {"amr", "amr"},   {"voc", "voc"},   {"w64", "w64"},    {"gif", "gif"},
    {"apng", "apng"}, {"swf", "swf"},   {"nsv", "nsv"},   {"nuv", "nuv"},    {"smk", "smk"},
    {"bik", "bink"},  {"fli", "flic"},  {"flc", "flic"},  {"mve", "ipmovie"}, {"roq", "roq"},
    {"r3d", "r3d"},   {"cine", "cine"}, {"gxf", "gxf"},   {"thp", "thp"},
};

// The function-local static builds the set once, on first use, and it is initialised only once
// even when it is first called from several probe workers at the same time.
const QSet<QString>& NoSourceDemuxers()
{
    static const QSet<QString> names = {
        // capture devices, also where the listing does not mark them
        "alsa", "android_camera", "avfoundation", "bktr", "decklink", "dshow", "dv1394", "fbdev",
        "gdigrab", "iec61883", "jack", "kmsgrab", "lavfi", "libcdio", "libdc1394", "openal", "oss",
        "pulse", "sndio", "v4l2", "video4linux2", "vfwcap", "x11grab", "xcbgrab",
        // playlists, stream descriptions, metadata, scripts
        "concat", "dash", "ffmetadata", "hls", "imf", "msnwctcp", "rtp", "rtsp", "sap", "sbg", "sdp",
        "webm_dash_manifest", "data",
        // subtitles and other text
        "aqtitle", "ass", "dvbsub", "dvbtxt", "jacosub", "lrc", "mcc", "microdvd", "mpl2", "mpsub",
        "pjs", "realtext", "sami", "scc", "srt", "stl", "subviewer", "subviewer1", "sup",
        "tedcaptions", "vobsub", "vplayer", "webvtt", "tty", "bin", "bintext", "xbin", "adf", "idf",
        // still images
        "image2", "image2pipe", "alias_pix", "brender_pix", "fits", "ico", "txd",
        // raw pictures, unreadable without being told their size
        "rawvideo", "bitpacked", "v210", "v210x",
    };
    return names;
}

// A deny list of extensions: a demuxer that names one of these, such as srt or png, still
// contributes nothing for it.
const QSet<QString>& NoSourceExtensions()
{
    static const QSet<QString> extensions = {
        // subtitles and text
        "aqt", "ass", "idx", "js", "jss", "lrc", "mcc", "mpl2", "pjs", "rt", "sami", "scc", "smi",
        "srt", "ssa", "stl", "sub", "sup", "vtt", "ans", "art", "asc", "diz", "nfo", "txt", "vt",
        // playlists, manifests and generic data
        "ffconcat", "ism", "m3u", "m3u8", "mpd", "xml", "json", "dat", "bin", "cgi", "v",
        // still images
        "avif", "bmp", "dds", "dpx", "exr", "hdr", "ico", "j2k", "jp2", "jpeg", "jpg", "jxl", "mpo",
        "pam", "pbm", "pcx", "pfm", "pgm", "pgmyuv", "phm", "pix", "png", "ppm", "psd", "qoi", "sgi",
        "svg", "tga", "tif", "tiff", "webp", "xbm", "xpm", "xwd",
    };
    return extensions;
}

} // namespace

QStringList WellKnownVideoExtensions()
{
    QStringList extensions;
    for (const TKnownFormat& format : WellKnownVideo)
        extensions.append(QString::fromLatin1(format.extension));
    return extensions;
}

QList<TDemuxer> ParseDemuxerList(const QByteArray& listing)
{
    QList<TDemuxer> demuxers;
    // Only rows whose flags hold 'D' are demuxers, so rows for muxers alone are skipped; a 'd' in
    // the flags marks a capture device.
    for (const TListingRow& row : ParseListingRows(listing)) {
        if (!row.flags.contains('D'))
            continue;
        // A name column such as "mov,mp4,m4a" becomes one TDemuxer with all three names;
        // SkipEmptyParts drops the empty pieces left by stray commas.
        demuxers.append({QString::fromUtf8(row.name).split(',', Qt::SkipEmptyParts), row.flags.contains('d')});
    }
    return demuxers;
}

bool IsSourceDemuxer(const TDemuxer& demuxer)
{
    // A demuxer is dropped when any one of its names is on the list or ends in _pipe, so
    // "png_pipe" is dropped by its suffix alone.
    return !demuxer.device && std::none_of(demuxer.names.begin(), demuxer.names.end(), [](const QString& name) {
        return NoSourceDemuxers().contains(name) || name.endsWith(QLatin1String("_pipe"));
    });
}

QStringList ParseCommonExtensions(const QByteArray& demuxerHelp)
{
    // The help line reads like "Common extensions: mkv,mk3d."; the text after the label is
    // trimmed, loses its final full stop and is then split. Only the first such line counts.
    static const QByteArray label = "Common extensions:";
    for (const QByteArray& line : demuxerHelp.split('\n')) {
        const qsizetype at = line.indexOf(label);
        if (at < 0)
            continue;
        QByteArray list = line.mid(at + label.size()).trimmed();
        if (list.endsWith('.'))
            list.chop(1);
        return SplitExtensionList(list);
    }
    return {};
}

QStringList SplitExtensionList(const QByteArray& list)
{
    QStringList extensions;
    // Each piece is trimmed and lower-cased, and empty pieces are dropped: "mkv,MK3D, webm," gives
    // mkv, mk3d, webm.
    for (const QByteArray& extension : list.split(','))
        if (!extension.trimmed().isEmpty())
            extensions.append(QString::fromUtf8(extension.trimmed()).toLower());
    return extensions;
}

QStringList SourceExtensions(const QList<TDemuxer>& demuxers, const QList<QStringList>& namedExtensions)
{
    // Every name of every demuxer goes into present, whether it is a source demuxer or not, so a
    // table entry matches an alias wherever it appears in a row.
    QSet<QString> present;
    for (const TDemuxer& demuxer : demuxers)
        for (const QString& name : demuxer.names)
            present.insert(name);

    QStringList extensions;
    // taken starts out as the deny list, so a single lookup in take() both removes duplicates and
    // refuses extensions that are never sources.
    QSet<QString> taken = NoSourceExtensions();
    const auto take = [&](const QString& named) {
        const QString extension = named.toLower();
        if (!taken.contains(extension)) {
            taken.insert(extension);
            extensions.append(extension);
        }
    };
    for (const TKnownFormat& format : WellKnownVideo)
        if (present.contains(QLatin1String(format.demuxer)))
            take(QString::fromLatin1(format.extension));

    QStringList rest;
    // The loop stops at the shorter of the two lists, so if namedExtensions is shorter than
    // demuxers, the demuxers past its end contribute no named extensions.
    for (qsizetype i = 0; i < demuxers.size() && i < namedExtensions.size(); ++i)
        if (IsSourceDemuxer(demuxers[i]))
            rest += namedExtensions[i];
    for (const TKnownFormat& format : RecognisedByContent)
        if (present.contains(QLatin1String(format.demuxer)))
            rest.append(QString::fromLatin1(format.extension));
    // Sorted without regard to case; take() keeps only the first of any equal extensions. For
    // example, with mov present, mp4 comes first in the result; a matroska help that names mkv
    // adds nothing new, while wav, present through RecognisedByContent, falls alphabetically among
    // the rest.
    std::sort(rest.begin(), rest.end(), [](const QString& left, const QString& right) {
        return left.compare(right, Qt::CaseInsensitive) < 0;
    });
    for (const QString& extension : rest)
        take(extension);
    return extensions;
}
