#pragma once

#include "batch/FileFacts.h"
#include "batch/SourceFacts.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <memory>
#include <optional>

// Where a row of the batch stands.
enum class TRowState { Waiting, Converting, Completed, Failed, Stopped };

// One source file of the batch: what the list shows of it and what its
// latest conversion left behind.
struct TBatchRow {
    QString source; // the full path as it was added
    // The folder the user added that the source was found under; outputs
    // that keep the source folders mirror the path between the two.
    QString addedFrom;
    // The file's facts as the list shows them.
    QString type;
    QString size;
    QString playingTime; // "HH:MM:SS"
    // The library gave the playing time; otherwise playingTime is the list's
    // stand-in, which says nothing about the file.
    bool playingTimeRead = false;
    // What reading the source found, kept with the row so that neither a
    // click nor a restart reads the file again; none until it has been read.
    std::optional<TSourceFacts> facts;
    // The information panel's values, shared by the copies of the row: a
    // copy of the whole list, as each save of it takes, then costs a
    // pointer per row for them instead of sixteen texts.
    std::shared_ptr<const InfoPanelValues> panel;
    TSourceStamp stamp;                   // the file as it was when read

    TRowState state = TRowState::Waiting;
    bool paused = false;  // converting, but the batch is paused
    qint64 percent = 0;
    QString toolTip;      // how the conversion goes, why it failed, that it was stopped
    bool warning = false; // completed, but the tool tip tells of a fault
    QStringList notes;    // what the latest conversion adapted or left out

    // Where the latest conversion wrote, and whether a file was there before.
    QString output;
    bool outputExistedBefore = false;
    // Where the source went once the output was complete, when the user asked
    // for converted sources to go to the trash.
    QString sourceInTrash;

    // The converter's last distinct message lines, oldest first, and the
    // line it is writing now when that is a message.
    QStringList messages;
    QString openMessage;
};

// What one reading of a source finds: the list's texts, the information
// panel's values and the facts its conversion plan needs, and the file's
// stamp just before. No panel values when the media-information library is
// not there: then nothing was read.
struct TSourceReading {
    std::optional<InfoPanelValues> panel;
    TSourceFacts facts;
    FileRowTexts texts;
    TSourceStamp stamp;
    friend bool operator==(const TSourceReading&, const TSourceReading&) = default;
};

// What the row keeps of the reading of its source; none before it was read.
std::optional<TSourceReading> KeptReading(const TBatchRow& row);
// The row takes what a reading found, unless nothing was read.
void TakeReading(TBatchRow& row, const TSourceReading& reading);

// "32%": the Percent column's text.
inline QString PercentText(qint64 percent) { return QString::number(percent) + '%'; }

// The row's tool tip: its full path, how it goes or ended, the name its
// output got when the wanted one was taken, then the notes.
QString ShownToolTip(const TBatchRow& row);
