#pragma once

#include "batch/ConversionPlan.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class TSqliteQuery;
struct TConverterAbilities;

// The option selectors as the window shows them, read from the catalogue:
// every entry, which of them the installed ffmpeg can use, and the saved
// choice.
struct TCatalogueEntry {
    int position = 0;
    QString name;
    QByteArray fragment;
    bool offered = true; // a codec entry whose encoder ffmpeg lacks is not
};

struct TCatalogueSelector {
    QString label;
    QList<TCatalogueEntry> entries;
    int savedPosition = 0;
};

// The saved choice of the setting with this tag.
int SavedIndex(TSqliteQuery& query, int tag);

// Every entry counts as offered until MarkOffered says otherwise.
QList<TCatalogueSelector> ReadCatalogueSelectors(TSqliteQuery& query);

// The fragments of the codec selectors' entries: what the converter probe
// asks ffmpeg about.
QStringList CodecFragments(const QList<TCatalogueSelector>& selectors);

// The codec selectors offer only what the installed ffmpeg can encode.
void MarkOffered(QList<TCatalogueSelector>& selectors, const TConverterAbilities& abilities);

// The choices of one run: each selector's saved entry, or the one a setting
// "Selector=Entry" names. A saved entry the installed ffmpeg cannot use
// gives way to the selector's first usable one, as in the window, and a
// notice says so.
struct TRunChoices {
    TChoices choices;
    QStringList notices;
};

// Throws EUsage, listing the valid names, for a setting that names no
// selector or no usable entry of it.
TRunChoices ChooseEntries(const QList<TCatalogueSelector>& selectors, const QStringList& settings);

// Every selector with its usable entries, one a line under the selector's
// name; the entry a run would use is marked "*".
QString ChoicesListing(const QList<TCatalogueSelector>& selectors, const TChoices& chosen);
