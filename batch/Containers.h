#pragma once

#include "batch/SourceFacts.h"

#include <QByteArray>
#include <QString>

// The kinds of file the converter writes, and what each holds as it is.
// MP4 plays everywhere; Matroska (MKV) holds nearly any stream, picture
// subtitles, font attachments and chapters too.
enum class TContainer { Mp4, Matroska };

// The container a catalogue fragment chooses by its -f format ("-f
// matroska"); MP4 for anything else, an empty fragment of an older catalogue
// included.
TContainer ContainerChosenBy(const QByteArray& fragment);

// "MP4", "MKV": as messages name it.
QString ContainerName(TContainer container);

// The output's extension without the dot: "mp4", "mkv".
QByteArray ContainerExtension(TContainer container);

// Whether a source's picture or sound can be copied into the container
// untouched and play there.
bool ContainerHoldsPicture(TContainer container, const TPictureFacts& picture);
bool ContainerHoldsSound(TContainer container, const TSoundFacts& sound);

// Whether a subtitle track goes into the container: text into both, picture
// subtitles (DVD, Blu-ray, DVB) into Matroska only.
bool ContainerHoldsSubtitle(TContainer container, const TSubtitleFacts& subtitle);
