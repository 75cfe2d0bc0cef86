// The option selectors: filling, restoring and saving the choices, and the
// command fragment each choice stands for.
#include "batch/BatchRows.h"
#include "batch/BatchStatus.h"
#include "batch/CommandLine.h"
#include "batch/SourceFiles.h"
#include "components/ContainerPicture.h"
#include "components/Dialogs.h"
#include "converter/ConverterProbe.h"
#include "engine/FFmpegFrmComponents.h"
#include "engine/FFmpegFunc.h"
#include "settings/ProgramFolder.h"
#include "components/JvComboBox.h"
#include "settings/SqliteQuery.h"
#include "settings/Statements.h"

#include <QHash>
#include <QLabel>
#include <QLineEdit>

#include <map>

// Each kind is filled in OptionKinds order. The picture comes last because it reads the Container
// selector's text after that selector's saved choice is restored.
void TFFmpegFunc::LoadAllOptionLists()
{
    for (size_t kind = 0; kind < OptionKinds.size(); ++kind)
        LoadOptionList(OptionKindIndex(kind));
    ShowContainerPicture();
}

void TFFmpegFunc::ShowContainerPicture()
{
    FFmpegFrm->Image1->setPixmap(ContainerPicture(Selectors[Container]->currentText(), FFmpegFrm->Image1->size()));
}

// Rows give column 0 as the position, column 1 as the name and column 2 as the command fragment.
// Only codec rows are checked against the converter's abilities.
void TFFmpegFunc::LoadOptionList(OptionKindIndex kind)
{
    TJvComboBox* selector = Selectors[kind];
    // The selector is emptied first, so entries from an earlier load never stay beside the new
    // ones.
    selector->ReplaceEntries({});
    RunStatement(Statements::SelectOptionList(OptionKinds[kind].table));
    // The codec selectors offer only what the installed ffmpeg can encode.
    const bool isCodec = kind == VdoCodec || kind == AdoCodec;
    QList<TJvComboBox::TEntry> offered;
    QHash<int, QByteArray> withheld;
    // The query is walked with First and Next for RecordCount rows, so the cursor must start at
    // the first record.
    SqliteQuery.First();
    for (int row = 0; row < SqliteQuery.RecordCount(); ++row) {
        const TJvComboBox::TEntry entry{SqliteQuery.FieldAsInteger(0), SqliteQuery.FieldAsString(1)};
        if (!isCodec || ConverterAbilities().Offers(QString::fromUtf8(SqliteQuery.FieldAsString(2))))
            offered << entry;
        else
            withheld.insert(entry.position, entry.name);
        SqliteQuery.Next();
    }
    selector->ReplaceEntries(offered);
    const int saved = GetSavedIndex(OptionKinds[kind].tag);
    // The saved choice stays saved, for a later ffmpeg that has it again.
    if (withheld.contains(saved) && !offered.isEmpty()) {
        // The first offered entry is selected but not saved, so the stored position still names
        // the withheld codec. For example, a saved position 7 that ffmpeg lacks shows entry 1 and
        // keeps 7 stored.
        selector->SelectPosition(offered.constFirst().position);
        JvEditCmdMsg->setText(QStringLiteral("%1 \"%2\" is not available with the installed ffmpeg: \"%3\" is used.")
                                  .arg(QLatin1String(OptionKinds[kind].label), QString::fromUtf8(withheld[saved]),
                                       QString::fromUtf8(offered.constFirst().name)));
        return;
    }
    selector->SelectPosition(saved);
}

const TConverterAbilities& TFFmpegFunc::ConverterAbilities() const { return FFmpegFrm->ConverterProbe->Abilities(); }

// Every codec row's fragment is handed over, including those that end up withheld, so that the
// probe can judge each one. The lists reload right after Start with whatever the probe knows at
// that moment.
void TFFmpegFunc::StartConverterProbe()
{
    QStringList fragments;
    for (const OptionKindIndex kind : {VdoCodec, AdoCodec}) {
        RunStatement(Statements::SelectOptionList(OptionKinds[kind].table));
        SqliteQuery.First();
        for (int row = 0; row < SqliteQuery.RecordCount(); ++row) {
            fragments << QString::fromUtf8(SqliteQuery.FieldAsString(2));
            SqliteQuery.Next();
        }
    }
    FFmpegFrm->ConverterProbe->Start(QString::fromUtf8(ConverterPath(ProgramFolder())), fragments);
    ApplyConverterAbilities();
}

// AddSources reads its accepted extensions back from this filter, so the abilities decide which
// dropped or named files the list takes.
void TFFmpegFunc::ApplyConverterAbilities()
{
    LoadOptionList(VdoCodec);
    LoadOptionList(AdoCodec);
    OpenDialog1->Filter = SourceFileFilter(ConverterAbilities().SourceExtensions());
}

void TFFmpegFunc::ReportConverterProbeFailure(const QString& message) { JvEditCmdMsg->setText(message); }

int TFFmpegFunc::GetSavedIndex(int tag)
{
    RunStatement(Statements::SelectSavedIndex(tag));
    return SqliteQuery.FieldAsInteger(0);
}

void TFFmpegFunc::SaveSelectedIndex(TJvComboBox* selector)
{
    // Stores the entry's table position, not its place in the selector, so the choice still holds
    // when withheld codecs shift the places.
    RunStatement(Statements::UpdateSavedIndex(selector->SelectedPosition(), selector->Tag));
}

void TFFmpegFunc::ChooseOption(TJvComboBox* selector)
{
    // The choice is saved before the refusal check, which reads every selector through
    // GetChosenOptions.
    SaveSelectedIndex(selector);
    if (selector == Selectors[Container])
        ShowContainerPicture();
    SayRefusalsAhead();
}

// A choice the plan would refuse for listed rows is told when it is made,
// not first at Convert; the choice itself stays as the user made it.
void TFFmpegFunc::SayRefusalsAhead()
{
    // Each level and encoder pair is queried at most once, and an empty answer is cached too. For
    // example, ten rows with the same level and encoder cost a single query.
    std::map<std::pair<QByteArray, QString>, std::optional<QByteArray>> asked; // one query per level and encoder
    const QualityArguments quality = [this, &asked](const QByteArray& level, const QString& encoder) {
        const auto key = std::make_pair(level, encoder);
        auto found = asked.find(key);
        if (found == asked.end())
            found = asked.emplace(key, GetQualityCmd(level, encoder)).first;
        return found->second;
    };
    const std::optional<QString> refusals = RefusalsAheadText(BatchRows.All(), GetChosenOptions(), quality);
    // A message that has replaced the earlier warning is left alone; the line is cleared only
    // while it still shows that warning.
    if (refusals)
        JvEditCmdMsg->setText(*refusals);
    else if (JvEditCmdMsg->text() == FFmpegFrm->RefusalsAhead)
        JvEditCmdMsg->clear(); // the warning no longer holds
    // Kept so that the next call can tell whether the status line still shows this warning.
    FFmpegFrm->RefusalsAhead = refusals.value_or(QString());
}

TChoices TFFmpegFunc::GetChosenOptions()
{
    using Getter = QByteArray (TFFmpegFunc::*)();
    // choices[kind] pairs Selectors[kind] with getters[kind], so the ten getters must follow the
    // order of OptionKinds.
    constexpr Getter getters[] = {&TFFmpegFunc::GetVdoCodecCmd,   &TFFmpegFunc::GetVdoBitrateCmd,
                                  &TFFmpegFunc::GetVdoSizeCmd,    &TFFmpegFunc::GetVdoFpsCmd,
                                  &TFFmpegFunc::GetVdoAspectCmd,  &TFFmpegFunc::GetAdoCodecCmd,
                                  &TFFmpegFunc::GetAdoBitrateCmd, &TFFmpegFunc::GetAdoChannelsCmd,
                                  &TFFmpegFunc::GetAdoFreqCmd,    &TFFmpegFunc::GetContainerCmd};
    TChoices choices;
    for (size_t kind = 0; kind < OptionKinds.size(); ++kind)
        choices[kind] = {Selectors[kind]->itemText(Selectors[kind]->currentIndex()), (this->*getters[kind])()};
    return choices;
}

std::optional<QByteArray> TFFmpegFunc::GetQualityCmd(const QByteArray& level, const QString& encoder)
{
    RunStatement(Statements::SelectQualityCommand(level, encoder.toUtf8()));
    // A level with no row for this encoder gives nothing instead of an empty fragment.
    if (SqliteQuery.RecordCount() == 0)
        return std::nullopt;
    return SqliteQuery.FieldAsString(0);
}

QByteArray TFFmpegFunc::GetOptionCmd(OptionKindIndex kind)
{
    // The fragment is looked up by the selected entry's table position within this kind's table.
    RunStatement(Statements::SelectOptionCommand(OptionKinds[kind].table, Selectors[kind]->SelectedPosition()));
    return SqliteQuery.FieldAsString(0);
}
