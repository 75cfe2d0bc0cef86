/*
 * Reads the option catalogue into selectors, one per option kind, each holding its entries and its
 * saved position. It then narrows the codec selectors to what the installed ffmpeg can encode and
 * settles one entry per selector for a run. Every query goes through one shared TSqliteQuery, and
 * each call replaces its SQL, so one result must be read before the next query runs.
 * CodecFragments supplies what the probe is asked about and MarkOffered takes the probe's answer.
 * ChooseEntries and ChoicesListing only see offered entries, so they give the intended result only
 * after MarkOffered.
 */
#include "cli/CatalogueChoices.h"
#include "cli/Arguments.h"
#include "converter/ConverterAbilities.h"
#include "settings/OptionKinds.h"
#include "settings/SqliteQuery.h"
#include "settings/Statements.h"

namespace {

// Only these two kinds are checked against ffmpeg; entries of every other selector keep offered at
// its default of true.
constexpr OptionKindIndex CodecKinds[] = {VdoCodec, AdoCodec};

QList<TCatalogueEntry> ReadEntries(TSqliteQuery& query, OptionKindIndex kind)
{
    query.SQL() = Statements::SelectOptionList(OptionKinds[kind].table);
    query.Execute();
    QList<TCatalogueEntry> entries;
    query.First();
    // The loop steps by RecordCount, with Next in the increment, so an empty table gives an empty
    // list. Column 0 is the position, column 1 the name as UTF-8 and column 2 the raw fragment.
    for (int row = 0; row < query.RecordCount(); ++row, query.Next())
        entries << TCatalogueEntry{query.FieldAsInteger(0), QString::fromUtf8(query.FieldAsString(1)),
                                   query.FieldAsString(2)};
    return entries;
}

// Gives the first offered entry that matches, or null, so an entry ffmpeg lacks is never returned.
// The pointer points into selector.entries and holds only while that list is unchanged.
const TCatalogueEntry* Offered(const TCatalogueSelector& selector, auto matches)
{
    for (const TCatalogueEntry& entry : selector.entries)
        if (entry.offered && matches(entry))
            return &entry;
    return nullptr;
}

QString Quoted(const QString& name) { return '"' + name + '"'; }

QStringList OfferedNames(const TCatalogueSelector& selector)
{
    QStringList names;
    for (const TCatalogueEntry& entry : selector.entries)
        if (entry.offered)
            names << Quoted(entry.name);
    return names;
}

QStringList SelectorNames(const QList<TCatalogueSelector>& selectors)
{
    QStringList names;
    for (const TCatalogueSelector& selector : selectors)
        names << Quoted(selector.label);
    return names;
}

// Names are compared as the user may type them: letter case and the blanks
// around them do not count.
bool SameName(const QString& typed, const QString& name)
{
    // Only the typed side is trimmed, so a catalogue name stored with blanks around it never
    // matches.
    return typed.trimmed().compare(name, Qt::CaseInsensitive) == 0;
}

void ApplySetting(const QList<TCatalogueSelector>& selectors, const QString& setting, TChoices& choices)
{
    // The setting is split at the first '=', so "Video Size=A=B" names the entry "A=B".
    const qsizetype equals = setting.indexOf('=');
    if (equals < 0)
        throw EUsage(QStringLiteral("--set \"%1\" is not of the form \"Selector=Entry\"; the selectors are %2")
                         .arg(setting, SelectorNames(selectors).join(", "))
                         .toStdString());
    const QString selectorName = setting.left(equals);
    const QString entryName = setting.mid(equals + 1);
    for (qsizetype index = 0; index < selectors.size(); ++index) {
        const TCatalogueSelector& selector = selectors[index];
        if (!SameName(selectorName, selector.label))
            continue;
        const TCatalogueEntry* entry =
            Offered(selector, [&entryName](const TCatalogueEntry& candidate) { return SameName(entryName, candidate.name); });
        if (!entry)
            throw EUsage(QStringLiteral("%1 has no entry %2 that the installed ffmpeg can use; its entries are %3")
                             .arg(Quoted(selector.label), Quoted(entryName.trimmed()),
                                  OfferedNames(selector).join(", "))
                             .toStdString());
        choices[index] = {entry->name, entry->fragment};
        // The first selector whose label matches wins, and any later one with the same label is
        // never reached.
        return;
    }
    throw EUsage(QStringLiteral("there is no selector %1; the selectors are %2")
                     .arg(Quoted(selectorName.trimmed()), SelectorNames(selectors).join(", "))
                     .toStdString());
}

} // namespace

// Takes column 0 of the first row the statement returns.
int SavedIndex(TSqliteQuery& query, int tag)
{
    query.SQL() = Statements::SelectSavedIndex(tag);
    query.Execute();
    query.First();
    return query.FieldAsInteger(0);
}

QList<TCatalogueSelector> ReadCatalogueSelectors(TSqliteQuery& query)
{
    QList<TCatalogueSelector> selectors;
    // Selectors follow OptionKinds order, so a selector's index in the list equals its
    // OptionKindIndex. CodecFragments and MarkOffered index the list by kind on that basis.
    for (size_t kind = 0; kind < OptionKinds.size(); ++kind)
        selectors << TCatalogueSelector{QString::fromLatin1(OptionKinds[kind].label),
                                        ReadEntries(query, OptionKindIndex(kind)),
                                        SavedIndex(query, OptionKinds[kind].tag)};
    return selectors;
}

QStringList CodecFragments(const QList<TCatalogueSelector>& selectors)
{
    QStringList fragments;
    // QList::value gives an empty selector for an index past the end, so a kind the list lacks
    // adds no fragments.
    for (const OptionKindIndex kind : CodecKinds)
        for (const TCatalogueEntry& entry : selectors.value(kind).entries)
            fragments << QString::fromUtf8(entry.fragment);
    return fragments;
}

void MarkOffered(QList<TCatalogueSelector>& selectors, const TConverterAbilities& abilities)
{
    // The bound check skips a codec kind the list lacks.
    for (const OptionKindIndex kind : CodecKinds)
        if (kind < selectors.size())
            for (TCatalogueEntry& entry : selectors[kind].entries)
                entry.offered = abilities.Offers(QString::fromUtf8(entry.fragment));
}

TRunChoices ChooseEntries(const QList<TCatalogueSelector>& selectors, const QStringList& settings)
{
    TRunChoices run;
    // Stops at the shorter of the selector list and the fixed number of choice slots.
    for (qsizetype index = 0; index < selectors.size() && index < qsizetype(run.choices.size()); ++index) {
        const TCatalogueSelector& selector = selectors[index];
        const int saved = selector.savedPosition;
        // Looks for the saved position among offered entries first. For example, a saved position
        // 3 whose entry is not offered falls back to the first offered entry.
        const TCatalogueEntry* entry =
            Offered(selector, [saved](const TCatalogueEntry& candidate) { return candidate.position == saved; });
        if (!entry) {
            // A selector with no offered entry cannot give a choice, so the whole run is refused
            // with EUsage.
            entry = Offered(selector, [](const TCatalogueEntry&) { return true; });
            if (!entry)
                throw EUsage(QStringLiteral("%1 offers no entry the installed ffmpeg can use")
                                 .arg(Quoted(selector.label))
                                 .toStdString());
            // The notice is written only when some entry has the saved position; a saved position
            // that matches no entry falls back without one.
            for (const TCatalogueEntry& withheld : selector.entries)
                if (withheld.position == saved)
                    run.notices << QStringLiteral("%1 \"%2\" is not available with the installed ffmpeg: \"%3\" is used.")
                                       .arg(selector.label, withheld.name, entry->name);
        }
        run.choices[index] = {entry->name, entry->fragment};
    }
    // Settings are applied after the saved choices and in the order given, so a later setting for
    // the same selector replaces an earlier one.
    for (const QString& setting : settings)
        ApplySetting(selectors, setting, run.choices);
    return run;
}

QString ChoicesListing(const QList<TCatalogueSelector>& selectors, const TChoices& chosen)
{
    QString listing;
    for (qsizetype index = 0; index < selectors.size(); ++index) {
        listing += selectors[index].label + ":\n";
        for (const TCatalogueEntry& entry : selectors[index].entries)
            if (entry.offered)
                listing += (index < qsizetype(chosen.size()) && entry.name == chosen[index].name ? "  * " : "    ")
                    + entry.name + '\n';
    }
    return listing;
}
